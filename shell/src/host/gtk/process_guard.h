#pragma once

namespace kelvo::gtk {

// Before anything starts a child: files this process and the engine's
// processes create are the user's alone, no core file is ever written and
// this process cannot be read by another of the user's processes.
void guardProcess();

// Once GTK is up: the application's file choices stay out of the desktop's
// recently used files, where every GTK application would list them.
void keepFileChoicesPrivate();

}  // namespace kelvo::gtk

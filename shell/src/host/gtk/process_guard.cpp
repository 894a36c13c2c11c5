#include "host/gtk/process_guard.h"

#include "host/gtk/toolkit.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kelvo::gtk {

void guardProcess() {
  ::umask(077);
  // Inherited by every child, the engine's sandboxed processes included.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  // Only this process: a child is dumpable again once it executes its
  // program, and the engine's processes offer no way to change that.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void keepFileChoicesPrivate() {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-recent-files-enabled", FALSE, nullptr);
  }
}

}  // namespace kelvo::gtk

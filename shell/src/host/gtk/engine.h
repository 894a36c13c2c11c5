#pragma once

#include "host/gtk/toolkit.h"

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// The engine's settings, shared by the shell and the benchmark's bare host so
// that the floor it measures is the engine as the shell runs it.

// The engine's environment: software rendering, GIO's monitors that do not
// wait on the desktop portal, and the script engine's marking threads. Call
// before GTK starts. A user's own setting still wins.
void setEngineEnvironment();

// The web view's settings: no developer tools, media, WebGL or popups;
// software drawing.
Ref<WebKitSettings> engineSettings();

// Sandbox and cache model; call before the context's first view.
void configureWebContext(WebKitWebContext* context);

// A "load-changed" handler: once a page has loaded, the C library returns to
// the system the pages of the buffers freed while it loaded.
void releaseFreedMemory(WebKitWebView* view, WebKitLoadEvent event, gpointer data);

// Serves `scheme` from `serve` as a secure, CORS-enabled scheme.
void registerSecureScheme(WebKitWebContext* context, const char* scheme, WebKitURISchemeRequestCallback serve,
                          gpointer data);

}  // namespace kelvo::gtk

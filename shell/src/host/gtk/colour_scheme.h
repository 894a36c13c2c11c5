#pragma once

#include "host/gtk/toolkit.h"

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// Follows the desktop's light or dark preference (the settings portal's
// org.freedesktop.appearance color-scheme) into GTK's
// gtk-application-prefer-dark-theme, which the web view's
// prefers-color-scheme follows. The first read is asynchronous with a short
// timeout: a portal that is slow or hangs never holds up the window; until it
// answers, GTK's own setting stands.
class ColourSchemeWatch {
 public:
  ColourSchemeWatch();
  ColourSchemeWatch(const ColourSchemeWatch&) = delete;
  ColourSchemeWatch& operator=(const ColourSchemeWatch&) = delete;
  ~ColourSchemeWatch();

 private:
  static void onBus(GObject* source, GAsyncResult* result, gpointer self);
  static void onReadOne(GObject* source, GAsyncResult* result, gpointer self);
  static void onRead(GObject* source, GAsyncResult* result, gpointer self);
  static void onChanged(GDBusConnection* bus, const char* sender, const char* path, const char* interface,
                        const char* signal, GVariant* parameters, gpointer self);
  void subscribe();
  void read(const char* method, GAsyncReadyCallback done);
  void apply(GVariant* value);

  Ref<GCancellable> cancellable_;
  Ref<GDBusConnection> bus_;
  guint subscription_ = 0;
  // GTK's value before the desktop said anything: "no preference" returns to it.
  gboolean initial_ = FALSE;
};

// The window's and the web view's background in the page's canvas colour for
// the scheme GTK prefers, so the moments before the page's first frame (and
// between two pages, as at a lock) match what follows instead of showing
// the view's default white.
class WindowCanvas {
 public:
  WindowCanvas(GtkWindow* window, WebKitWebView* view);

 private:
  static void onPreferenceChanged(GtkSettings* settings, GParamSpec*, gpointer self);
  void paint();

  Ref<GtkCssProvider> provider_;
  WebKitWebView* view_;
  SignalConnection preference_;
};

}  // namespace kelvo::gtk

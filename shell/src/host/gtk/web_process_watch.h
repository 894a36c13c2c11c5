#pragma once

#include "host/gtk/toolkit.h"

#include <functional>

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// Watches the page's web process: `ended` runs on the main thread when the
// process ended on its own (a crash, the memory limit) or stopped answering
// for longer than a slow step of the page can take, in which case it has
// been terminated first. An end the shell asked for itself is not reported.
class WebProcessWatch {
 public:
  WebProcessWatch(WebKitWebView* view, std::function<void()> ended);
  WebProcessWatch(const WebProcessWatch&) = delete;
  WebProcessWatch& operator=(const WebProcessWatch&) = delete;

 private:
  static void onTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static void onResponsiveChanged(GObject* view, GParamSpec* property, gpointer self);
  static gboolean onStillUnresponsive(gpointer self);

  WebKitWebView* view_;
  std::function<void()> ended_;
  SourceId unresponsive_;
  SignalConnection terminated_;
  SignalConnection responsive_;
};

}  // namespace kelvo::gtk

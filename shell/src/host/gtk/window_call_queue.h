#pragma once

#include "host/gtk/toolkit.h"

#include <deque>
#include <memory>

#include "host/gtk/bridge.h"
#include "host/gtk/gobject.h"
#include "window/window_command.h"

namespace kelvo::gtk {

// The window command's calls, carried out one at a time in arrival order. A
// maximise holds the queue until the window system has carried it out, so
// its reply shows the new state.
class WindowCallQueue {
 public:
  WindowCallQueue(GtkWindow* window, WindowControl& control);
  WindowCallQueue(const WindowCallQueue&) = delete;
  WindowCallQueue& operator=(const WindowCallQueue&) = delete;

  void push(Caller caller, JsonText args, PendingReply reply);

 private:
  struct Call {
    Caller caller;
    JsonText args;
    PendingReply reply;
  };

  static void onMaximizedChanged(GObject* window, GParamSpec* property, gpointer self);
  static gboolean onSettleTimeout(gpointer self);
  void run();
  void finishSettling();

  WindowControl& control_;
  std::deque<Call> calls_;
  std::unique_ptr<Call> settling_;
  SourceId settleTimeout_;
  SignalConnection maximized_;
};

}  // namespace kelvo::gtk

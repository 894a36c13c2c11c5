#pragma once

#include "host/gtk/toolkit.h"

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// Follows the primary button on the web view, which fills the window and so
// sees every pointer event first, to start the window manager's move or
// resize from the press the page's drag strip or handle received.
class PointerPress {
 public:
  PointerPress(GtkWindow* window, WebKitWebView* view);
  PointerPress(const PointerPress&) = delete;
  PointerPress& operator=(const PointerPress&) = delete;

  // Whether the button that made the last press is still down.
  bool held() const { return press_.held; }
  // Moves the window once the pointer has travelled far enough with the button held.
  void moveOnDrag();
  void resize(GdkWindowEdge edge);
  // When the last move or resize started, on the monotonic clock.
  gint64 lastOperationAt() const { return operationAt_; }

 private:
  // In screen coordinates.
  struct Press {
    guint button = 0;
    double x = 0;
    double y = 0;
    guint32 time = 0;
    bool held = false;
  };

  static gboolean onEvent(GtkWidget* view, GdkEvent* event, gpointer self);
  void observe(GdkEvent* event);
  void startMove(guint32 time);

  GtkWindow* window_;
  Press press_;
  bool movePending_ = false;
  gint64 operationAt_ = 0;
  SignalConnection event_;
};

}  // namespace kelvo::gtk

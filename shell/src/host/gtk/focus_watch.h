#pragma once

#include "host/gtk/toolkit.h"

#include <functional>

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// Tells when the window stops being the active one, but not for the brief
// deactivation a window manager makes while it moves or resizes the window.
class FocusWatch {
 public:
  // `lastFrameOperation`: when the last move or resize started (monotonic
  // clock). `lost` runs once for each loss.
  FocusWatch(GtkWindow* window, std::function<gint64()> lastFrameOperation, std::function<void()> lost);
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

 private:
  static void onActiveChanged(GObject* window, GParamSpec* property, gpointer self);
  static gboolean onRecheck(gpointer self);
  void activeChanged();
  gboolean recheck();
  bool primaryButtonDown();

  GtkWindow* window_;
  std::function<gint64()> lastFrameOperation_;
  std::function<void()> lost_;
  SourceId recheck_;
  int checksReleased_ = 0;
  SignalConnection active_;
};

}  // namespace kelvo::gtk

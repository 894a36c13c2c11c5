#include "host/gtk/focus_watch.h"

#include <utility>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// A window manager deactivates the window briefly while it moves or resizes
// it; a deactivation this soon after starting one is checked again later.
constexpr gint64 frameOperationGraceMicroseconds = 1'500'000;
constexpr guint recheckMilliseconds = 150;

}  // namespace

FocusWatch::FocusWatch(GtkWindow* window, std::function<gint64()> lastFrameOperation, std::function<void()> lost)
    : window_(window),
      lastFrameOperation_(std::move(lastFrameOperation)),
      lost_(std::move(lost)),
      active_(window, "notify::is-active", G_CALLBACK(onActiveChanged), this) {}

void FocusWatch::onActiveChanged(GObject*, GParamSpec*, gpointer self) {
  guarded("the focus watch", [&] { static_cast<FocusWatch*>(self)->activeChanged(); });
}

gboolean FocusWatch::onRecheck(gpointer self) {
  auto* watch = static_cast<FocusWatch*>(self);
  gboolean again = G_SOURCE_REMOVE;
  if (!guarded("the focus watch", [&] { again = watch->recheck(); })) watch->recheck_.release();
  return again;
}

void FocusWatch::activeChanged() {
  if (gtk_window_is_active(window_)) {
    recheck_.clear();
    return;
  }
  if (g_get_monotonic_time() - lastFrameOperation_() >= frameOperationGraceMicroseconds) {
    lost_();
    return;
  }
  // The window manager holds the pointer for as long as the move or resize
  // lasts; the loss counts only if the window is still inactive after it.
  checksReleased_ = 0;
  recheck_.set(g_timeout_add(recheckMilliseconds, onRecheck, this));
}

gboolean FocusWatch::recheck() {
  if (gtk_window_is_active(window_)) {
    recheck_.release();
    return G_SOURCE_REMOVE;
  }
  if (primaryButtonDown()) {
    checksReleased_ = 0;
    return G_SOURCE_CONTINUE;
  }
  if (++checksReleased_ < 2) return G_SOURCE_CONTINUE;
  recheck_.release();
  lost_();
  return G_SOURCE_REMOVE;
}

bool FocusWatch::primaryButtonDown() {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!window || !pointer) return false;
  GdkModifierType mask = GdkModifierType(0);
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

}  // namespace kelvo::gtk

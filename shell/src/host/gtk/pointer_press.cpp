#include "host/gtk/pointer_press.h"

#include <cmath>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// A press becomes a move only once the pointer has travelled this far with
// the button held: moving on the press itself would grab the pointer and
// swallow the second click of a double click.
constexpr double moveThreshold = 4.0;

}  // namespace

PointerPress::PointerPress(GtkWindow* window, WebKitWebView* view)
    : window_(window), event_(view, "event", G_CALLBACK(onEvent), this) {}

void PointerPress::moveOnDrag() {
  // Nothing to follow once the button is up: the press was a click.
  if (!press_.held) return;
  movePending_ = true;
  operationAt_ = g_get_monotonic_time();
}

void PointerPress::resize(GdkWindowEdge edge) {
  if (!press_.held) return;
  operationAt_ = g_get_monotonic_time();
  press_.held = false;
  gtk_window_begin_resize_drag(window_, edge, static_cast<gint>(press_.button), static_cast<gint>(press_.x),
                               static_cast<gint>(press_.y), press_.time);
}

void PointerPress::startMove(guint32 time) {
  movePending_ = false;
  press_.held = false;
  operationAt_ = g_get_monotonic_time();
  if (gtk_widget_get_window(GTK_WIDGET(window_))) {
    // Anchored at the press, so the window keeps the pointer where it was grabbed.
    gtk_window_begin_move_drag(window_, static_cast<gint>(press_.button), static_cast<gint>(press_.x),
                               static_cast<gint>(press_.y), time);
  }
}

gboolean PointerPress::onEvent(GtkWidget*, GdkEvent* event, gpointer self) {
  // Never handled here: the page gets every event as well.
  guarded("the pointer press watch", [&] { static_cast<PointerPress*>(self)->observe(event); });
  return FALSE;
}

void PointerPress::observe(GdkEvent* event) {
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE && type != GDK_MOTION_NOTIFY) return;
  double x = 0;
  double y = 0;
  if (!gdk_event_get_root_coords(event, &x, &y)) return;
  guint button = 0;
  if (type != GDK_MOTION_NOTIFY && (!gdk_event_get_button(event, &button) || button != GDK_BUTTON_PRIMARY)) return;
  if (type == GDK_BUTTON_PRESS) {
    press_.button = GDK_BUTTON_PRIMARY;
    press_.held = true;
    movePending_ = false;
  } else if (type == GDK_BUTTON_RELEASE) {
    press_.held = false;
    movePending_ = false;
    return;
  } else if (movePending_ && press_.held && std::hypot(x - press_.x, y - press_.y) >= moveThreshold) {
    startMove(gdk_event_get_time(event));
    return;
  }
  if (type == GDK_BUTTON_PRESS) {
    press_.x = x;
    press_.y = y;
  }
  // The latest time, so the window manager does not take the request for a stale one.
  if (press_.held) press_.time = gdk_event_get_time(event);
}

}  // namespace kelvo::gtk

#include "host/gtk/web_process_watch.h"

#include <utility>

namespace kelvo::gtk {
namespace {

// The engine reports a page as unresponsive after a few seconds; the longest
// step of this page (an import of a large file) stays well below this.
constexpr guint unresponsiveGraceMilliseconds = 15'000;

}  // namespace

WebProcessWatch::WebProcessWatch(WebKitWebView* view, std::function<void()> ended)
    : view_(view),
      ended_(std::move(ended)),
      terminated_(view, "web-process-terminated", G_CALLBACK(onTerminated), this),
      responsive_(view, "notify::is-web-process-responsive", G_CALLBACK(onResponsiveChanged), this) {}

void WebProcessWatch::onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<WebProcessWatch*>(data);
  self->unresponsive_.clear();
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  self->ended_();
}

void WebProcessWatch::onResponsiveChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WebProcessWatch*>(data);
  if (webkit_web_view_get_is_web_process_responsive(self->view_)) {
    self->unresponsive_.clear();
  } else if (!self->unresponsive_.active()) {
    self->unresponsive_.set(g_timeout_add(unresponsiveGraceMilliseconds, onStillUnresponsive, self));
  }
}

gboolean WebProcessWatch::onStillUnresponsive(gpointer data) {
  auto* self = static_cast<WebProcessWatch*>(data);
  self->unresponsive_.release();
  if (webkit_web_view_get_is_web_process_responsive(self->view_)) return G_SOURCE_REMOVE;
  // Reported as an end the shell asked for, so only this call recovers.
  webkit_web_view_terminate_web_process(self->view_);
  self->ended_();
  return G_SOURCE_REMOVE;
}

}  // namespace kelvo::gtk

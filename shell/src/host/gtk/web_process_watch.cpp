#include "host/gtk/web_process_watch.h"

#include <utility>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// A script is sent this often while none is outstanding.
constexpr guint tickMilliseconds = 5'000;
// The longest step of this page (an import of a large file on a busy
// machine) stays well below this; a process that lets a script wait longer
// is not coming back.
constexpr std::int64_t unansweredMicroseconds = 20'000'000;

}  // namespace

struct WebProcessWatch::Link {
  WebProcessWatch* watch;
};

namespace {

struct Ping {
  std::shared_ptr<void> link;
  std::uint64_t number;
};

}  // namespace

WebProcessWatch::WebProcessWatch(WebKitWebView* view, std::function<void()> ended)
    : view_(view),
      ended_(std::move(ended)),
      link_(std::make_shared<Link>(Link{this})),
      terminated_(view, "web-process-terminated", G_CALLBACK(onTerminated), this) {
  tick_.set(g_timeout_add(tickMilliseconds, onTick, this));
}

WebProcessWatch::~WebProcessWatch() {
  link_->watch = nullptr;
}

void WebProcessWatch::onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<WebProcessWatch*>(data);
  // A script sent to the process that ended is answered by none.
  self->answered_ = self->sent_;
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  guarded("the web process watch", [&] { self->ended_(); });
}

gboolean WebProcessWatch::onTick(gpointer data) {
  auto* self = static_cast<WebProcessWatch*>(data);
  guarded("the web process watch", [&] { self->tick(); });
  return G_SOURCE_CONTINUE;
}

void WebProcessWatch::tick() {
  if (answered_ < sent_) {
    if (g_get_monotonic_time() - sentAt_ < unansweredMicroseconds) return;
    answered_ = sent_;
    // Reported as an end the shell asked for, so only this call recovers.
    webkit_web_view_terminate_web_process(view_);
    ended_();
    return;
  }
  sentAt_ = g_get_monotonic_time();
  auto* ping = new Ping{link_, ++sent_};
  webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, nullptr, onAnswer, ping);
}

void WebProcessWatch::onAnswer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Ping> ping(static_cast<Ping*>(data));
  // Answered, or refused (no page yet, the process gone): either way not left waiting.
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  WebProcessWatch* self = static_cast<Link*>(ping->link.get())->watch;
  if (self && ping->number > self->answered_) self->answered_ = ping->number;
}

}  // namespace kelvo::gtk

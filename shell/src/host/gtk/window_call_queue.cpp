/*
 * Carries out queued window commands in order and replies to each with its error or the resulting
 * frame state. A call that toggles maximising is parked in settling_, which stops the loop in
 * run(). The is-maximized notification or the timeout then calls finishSettling(), which replies
 * and restarts the loop.
 */
#include "host/gtk/window_call_queue.h"

#include <utility>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// Maximising is carried out by the window manager some time after the
// request; the reply waits this long at most for the new state.
constexpr guint settleMilliseconds = 1000;

}  // namespace

WindowCallQueue::WindowCallQueue(GtkWindow* window, WindowControl& control)
    : control_(control), maximized_(window, "notify::is-maximized", G_CALLBACK(onMaximizedChanged), this) {}

void WindowCallQueue::push(Caller caller, JsonText args, PendingReply reply) {
  calls_.push_back(Call{std::move(caller), std::move(args), std::move(reply)});
  run();
}

void WindowCallQueue::onMaximizedChanged(GObject*, GParamSpec*, gpointer self) {
  guarded("the window command", [&] {
    auto* queue = static_cast<WindowCallQueue*>(self);
    if (queue->settling_) queue->finishSettling();
  });
}

gboolean WindowCallQueue::onSettleTimeout(gpointer self) {
  auto* queue = static_cast<WindowCallQueue*>(self);
  // GLib removes this source itself on G_SOURCE_REMOVE, so its id is let go before
  // finishSettling() clears settleTimeout_.
  queue->settleTimeout_.release();
  guarded("the window command", [&] { queue->finishSettling(); });
  return G_SOURCE_REMOVE;
}

void WindowCallQueue::run() {
  while (!settling_ && !calls_.empty()) {
    Call call = std::move(calls_.front());
    calls_.pop_front();
    const auto done = performWindowCommand(call.caller, call.args, control_);
    if (!done.ok()) {
      call.reply.send(Result<std::string>::failure(done.error()));
      continue;
    }
    if (done.value() == WindowAction::toggleMaximize) {
      settling_ = std::make_unique<Call>(std::move(call));
      settleTimeout_.set(g_timeout_add(settleMilliseconds, onSettleTimeout, this));
      return;
    }
    call.reply.send(frameStateReply(control_));
  }
}

void WindowCallQueue::finishSettling() {
  settleTimeout_.clear();
  // settling_ must be empty before run(), whose loop would otherwise stop at once and leave the
  // later calls waiting.
  std::unique_ptr<Call> call = std::move(settling_);
  if (call) call->reply.send(frameStateReply(control_));
  run();
}

}  // namespace kelvo::gtk

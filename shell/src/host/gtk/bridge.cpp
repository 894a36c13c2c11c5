#include "host/gtk/bridge.h"

#include <gio/gio.h>

#include <optional>

#include "clipboard/clipboard_command.h"
#include "host/gtk/bridge_script.h"
#include "host/gtk/callback_guard.h"
#include "lib/dispatch.h"

namespace kelvo::gtk {
namespace {

constexpr const char* internalError = "The command failed unexpectedly";

Failure internalFailure() { return {ErrorCode::internal, internalError}; }

struct ClipboardJob {
  Caller caller;
  JsonText args;
  std::optional<PendingReply> reply;
  std::weak_ptr<ClipboardHost> clipboard;
  Result<ClipboardRequest> checked = Result<ClipboardRequest>::failure(internalFailure());
};

void runClipboardJob(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<ClipboardJob*>(data);
  // A check that throws leaves the internal failure the job starts with.
  guarded("the clipboard check", [&] { job->checked = checkClipboardCall(job->caller, job->args); });
  g_task_return_boolean(task, TRUE);
}

// On the main thread, the only one that touches GTK's clipboard.
Result<std::string> performClipboardJob(const ClipboardJob& job) {
  using R = Result<std::string>;
  if (!job.checked.ok()) return R::failure(job.checked.error());
  const std::shared_ptr<ClipboardHost> clipboard = job.clipboard.lock();
  if (!clipboard) return R::failure(ErrorCode::unavailable, internalError);
  return clipboard->perform(job.checked.value());
}

void finishClipboardJob(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<ClipboardJob*>(g_task_get_task_data(G_TASK(result)));
  // Moved out so the reply is released here, on the main thread.
  std::optional<PendingReply> reply = std::move(job->reply);
  job->reply.reset();
  if (!reply) return;
  reply->send(guarded("the clipboard command", Result<std::string>::failure(internalFailure()),
                      [&] { return performClipboardJob(*job); }));
}

}  // namespace

PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}

void PendingReply::send(const Result<std::string>& outcome) {
  if (!reply_) return;
  if (outcome.ok()) {
    // The relay hands the JSON text to the page, which decodes it there.
    g_autoptr(JSCValue) value = jsc_value_new_string(context_.get(), outcome.value().c_str());
    webkit_script_message_reply_return_value(reply_.get(), value);
  } else {
    webkit_script_message_reply_return_error_message(reply_.get(), failureText(outcome.error()).c_str());
  }
  reply_.reset();
}

CommandBridge::CommandBridge(WebKitWebView* view, WebKitUserContentManager* content, std::string windowLabel,
                             WindowCommandSink& sink, std::weak_ptr<ClipboardHost> clipboard)
    : view_(view),
      windowLabel_(std::move(windowLabel)),
      sink_(sink),
      clipboard_(std::move(clipboard)),
      message_(content, ("script-message-with-reply-received::" + std::string(bridgeHandlerName)).c_str(),
               G_CALLBACK(onMessage), this) {}

gboolean CommandBridge::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
  PendingReply pending(reply, jsc_value_get_context(value));
  // Still owed after a failure unless the call had been passed on.
  if (!guarded("the command bridge", [&] { static_cast<CommandBridge*>(self)->handle(value, pending); })) {
    pending.send(Result<std::string>::failure(internalFailure()));
  }
  return TRUE;
}

void CommandBridge::handle(JSCValue* value, PendingReply& reply) {
  using R = Result<std::string>;
  if (!jsc_value_is_string(value)) {
    reply.send(R::failure(ErrorCode::argument, std::string(invalidMessageError)));
    return;
  }
  g_autofree gchar* text = jsc_value_to_string(value);
  auto invocation = decodeInvocation(text ? text : "");
  if (!invocation.ok()) {
    reply.send(R::failure(invocation.error()));
    return;
  }
  const auto kind = findCommand(invocation.value().command);
  if (!kind) {
    reply.send(R::failure(unknownCommandFailure(invocation.value().command)));
    return;
  }
  // The signal names no frame: the relay runs in the top frame only, and the
  // commands judge the caller by the URL the view shows now.
  Caller caller{windowLabel_, std::nullopt};
  if (const char* uri = webkit_web_view_get_uri(view_)) caller.url = uri;

  if (*kind == CommandKind::window) {
    sink_.runWindowCommand(std::move(caller), std::move(invocation.value().args), std::move(reply));
    return;
  }
  auto* job = new ClipboardJob{std::move(caller), std::move(invocation.value().args), std::move(reply), clipboard_};
  auto task = adopt(g_task_new(nullptr, nullptr, finishClipboardJob, nullptr));
  g_task_set_task_data(task.get(), job, [](gpointer data) { delete static_cast<ClipboardJob*>(data); });
  g_task_run_in_thread(task.get(), runClipboardJob);
}

}  // namespace kelvo::gtk

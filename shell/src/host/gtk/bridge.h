#pragma once

#include "host/gtk/toolkit.h"

#include <memory>
#include <string>

#include "host/gtk/clipboard_host.h"
#include "host/gtk/gobject.h"
#include "lib/json.h"
#include "lib/permissions.h"
#include "lib/result.h"

namespace kelvo::gtk {

// The reply owed to one bridge call; sent once, on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);
  PendingReply(PendingReply&&) noexcept = default;
  PendingReply& operator=(PendingReply&&) = delete;
  PendingReply(const PendingReply&) = delete;

  // `outcome` is the reply's JSON text or the failure. Nothing once sent or passed on.
  void send(const Result<std::string>& outcome);

 private:
  Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  Ref<JSCContext> context_;
};

// Receives window commands, which run one at a time on the main thread.
class WindowCommandSink {
 public:
  virtual ~WindowCommandSink() = default;
  virtual void runWindowCommand(Caller caller, JsonText args, PendingReply reply) = 0;
};

// Receives the page's command calls for one web view and dispatches them by
// exact name; the clipboard command is checked on a worker thread and
// carried out by `clipboard` back on the main thread.
class CommandBridge {
 public:
  CommandBridge(WebKitWebView* view, WebKitUserContentManager* content, std::string windowLabel,
                WindowCommandSink& sink, std::weak_ptr<ClipboardHost> clipboard);

 private:
  static gboolean onMessage(WebKitUserContentManager* content, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self);
  void handle(JSCValue* value, PendingReply& reply);

  WebKitWebView* view_;
  std::string windowLabel_;
  WindowCommandSink& sink_;
  std::weak_ptr<ClipboardHost> clipboard_;
  SignalConnection message_;
};

}  // namespace kelvo::gtk

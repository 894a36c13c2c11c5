#pragma once

#include "host/gtk/toolkit.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// Watches the page's web process: `ended` runs on the main thread when the
// process ended on its own (a crash, the memory limit) or has left a small
// script unanswered for longer than any step of the page takes, in which
// case it has been terminated first. An end the shell asked for itself is
// not reported.
class WebProcessWatch {
 public:
  WebProcessWatch(WebKitWebView* view, std::function<void()> ended);
  ~WebProcessWatch();
  WebProcessWatch(const WebProcessWatch&) = delete;
  WebProcessWatch& operator=(const WebProcessWatch&) = delete;

 private:
  struct Link;

  static void onTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean onTick(gpointer self);
  void tick();
  static void onAnswer(GObject* view, GAsyncResult* result, gpointer link);

  WebKitWebView* view_;
  std::function<void()> ended_;
  // Outlives this watch for answers still on their way.
  std::shared_ptr<Link> link_;
  std::uint64_t sent_ = 0;
  std::uint64_t answered_ = 0;
  std::int64_t sentAt_ = 0;
  SourceId tick_;
  SignalConnection terminated_;
};

}  // namespace kelvo::gtk

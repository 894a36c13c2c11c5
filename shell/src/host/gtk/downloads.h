#pragma once

#include "host/gtk/toolkit.h"

#include <memory>
#include <vector>

#include "host/gtk/gobject.h"
#include "host/gtk/page_dialogs.h"

namespace kelvo::gtk {

// Every download of the web context: those the navigation filter refuses
// are cancelled; the rest are saved where the user chooses in a save dialog,
// and a failed write is shown in a message dialog over `parent`.
class Downloads {
 public:
  Downloads(WebKitWebContext* context, GtkWindow* parent, PageDialogs& dialogs);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

 private:
  class Transfer;

  static void onStarted(WebKitWebContext* context, WebKitDownload* download, gpointer self);
  void showFailure(const char* reason);
  void forget(Transfer* transfer);

  GtkWindow* parent_;
  PageDialogs& dialogs_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  SignalConnection started_;
};

}  // namespace kelvo::gtk

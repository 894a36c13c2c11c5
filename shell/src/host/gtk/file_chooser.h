#pragma once

#include "host/gtk/toolkit.h"

#include <memory>

#include "host/gtk/gobject.h"
#include "host/gtk/page_dialogs.h"

namespace kelvo::gtk {

// Answers the page's file fields with a native open dialog over `parent`
// whose filter knows the extensions the field accepts; the engine's own
// dialog filters by media type only, which hides backups.
class FileChooser {
 public:
  FileChooser(WebKitWebView* view, GtkWindow* parent, PageDialogs& dialogs);
  ~FileChooser();
  FileChooser(const FileChooser&) = delete;
  FileChooser& operator=(const FileChooser&) = delete;

  // Closes an open dialog unanswered: the page that asked is going.
  void dismiss();

 private:
  struct Pending;

  static gboolean onRun(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer self);
  static void onResponse(GtkNativeDialog* dialog, gint response, gpointer self);
  void open(WebKitFileChooserRequest* request);
  static void choose(Pending& pending, GtkFileChooser* chooser);

  GtkWindow* parent_;
  PageDialogs& dialogs_;
  std::unique_ptr<Pending> pending_;
  SignalConnection run_;
};

}  // namespace kelvo::gtk

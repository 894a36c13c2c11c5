#include "host/gtk/downloads.h"

#include <algorithm>
#include <string>

#include "host/gtk/callback_guard.h"
#include "lib/file_names.h"
#include "lib/navigation.h"

namespace kelvo::gtk {
namespace {

// The folder the save dialog opens in: the user's downloads folder where it
// exists, home otherwise.
std::string proposedFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_home_dir();
}

}  // namespace

// One allowed download, from the destination decision to its end.
class Downloads::Transfer {
 public:
  Transfer(Downloads& owner, WebKitDownload* download) : owner_(owner), download_(retain(download)) {
    connect(download, "decide-destination", G_CALLBACK(onDecideDestination));
    connect(download, "failed", G_CALLBACK(onFailed));
    connect(download, "finished", G_CALLBACK(onFinished));
  }

  ~Transfer() {
    connections_.clear();
    // Nobody is left to answer the dialog; WebKit would wait for ever.
    if (!decided_) webkit_download_cancel(download_.get());
  }

  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

 private:
  void connect(gpointer instance, const char* signal, GCallback callback) {
    connections_.push_back(std::make_unique<SignalConnection>(instance, signal, callback, this));
  }

  static gboolean onDecideDestination(WebKitDownload*, const char* suggested, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    // Decided later, in the response; the transfer waits until then. Without
    // a dialog nothing answers, so the download stops.
    if (!guarded("the save dialog", [&] { self->askDestination(suggested); })) {
      self->decided_ = true;
      webkit_download_cancel(self->download_.get());
    }
    return TRUE;
  }

  void askDestination(const char* suggested) {
    // The page names an unencrypted export for another manager so (exportFileName in frontend/import).
    const bool plain = suggested && g_str_has_prefix(suggested, "ruvo-passwords-export-");
    dialog_ = adopt(gtk_file_chooser_native_new(plain ? "Save unencrypted export" : "Save backup", owner_.parent_,
                                                GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_.get());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog_.get()), TRUE);
    // WebKit refuses to replace a file, so the dialog asks and the answer is passed on.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, proposedFolder().c_str());
    gtk_file_chooser_set_current_name(chooser, proposedFileName(suggested ? suggested : "").c_str());
    connect(dialog_.get(), "response", G_CALLBACK(onResponse));
    open_ = owner_.dialogs_.hold();
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog_.get()));
  }

  static void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    self->decided_ = true;
    self->open_.reset();
    // Nothing has been written yet, so nothing is left behind.
    if (!guarded("the save dialog", [&] { self->answer(dialog, response); })) webkit_download_cancel(self->download_.get());
  }

  void answer(GtkNativeDialog* dialog, gint response) {
    g_autoptr(GFile) file =
        response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
    if (!file) {
      webkit_download_cancel(download_.get());
      return;
    }
    g_autofree gchar* uri = g_file_get_uri(file);
    g_autofree gchar* shown = g_file_get_parse_name(file);
    destination_ = shown;
    webkit_download_set_allow_overwrite(download_.get(), TRUE);
    webkit_download_set_destination(download_.get(), uri);
  }

  static void onFailed(WebKitDownload*, GError* error, gpointer data) {
    guarded("the download", [&] { static_cast<Transfer*>(data)->failed(error); });
  }

  void failed(GError* error) {
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
    // The engine reports a file it cannot create as a cancelled load, so its
    // text would mislead; the chosen place is what the user can act on.
    const std::string reason =
        destination_.empty()
            ? std::string("The download stopped before a file was written. Export the backup again.")
            : "It could not be written to “" + destination_ +
                  "”. Choose a folder you can write to and export the backup again.";
    owner_.showFailure(reason.c_str());
  }

  static void onFinished(WebKitDownload*, gpointer data) {
    auto* self = static_cast<Transfer*>(data);
    self->decided_ = true;
    // Deletes this transfer; nothing of it may be touched afterwards.
    guarded("the download", [&] { self->owner_.forget(self); });
  }

  Downloads& owner_;
  Ref<WebKitDownload> download_;
  Ref<GtkFileChooserNative> dialog_;
  std::unique_ptr<PageDialogs::Hold> open_;
  std::string destination_;
  bool decided_ = false;
  std::vector<std::unique_ptr<SignalConnection>> connections_;
};

Downloads::Downloads(WebKitWebContext* context, GtkWindow* parent, PageDialogs& dialogs)
    : parent_(parent), dialogs_(dialogs), started_(context, "download-started", G_CALLBACK(onStarted), this) {}

Downloads::~Downloads() = default;

void Downloads::onStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<Downloads*>(data);
  // Blob downloads of the page pass; anything else would fetch from outside.
  const bool followed = guarded("the download", false, [&] {
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    if (!uri || !allowNavigation(uri)) return false;
    self->transfers_.push_back(std::make_unique<Transfer>(*self, download));
    return true;
  });
  if (!followed) webkit_download_cancel(download);
}

void Downloads::forget(Transfer* transfer) {
  std::erase_if(transfers_, [transfer](const auto& held) { return held.get() == transfer; });
}

void Downloads::showFailure(const char* reason) {
  GtkWidget* dialog = gtk_message_dialog_new(parent_, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "The backup could not be saved.");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", reason);
  gtk_window_set_title(GTK_WINDOW(dialog), "Backup not saved");
  // The dialog owns itself: it goes when answered, or with the window.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  g_object_set_data_full(G_OBJECT(dialog), "kelvo-page-dialog", dialogs_.hold().release(),
                         [](gpointer hold) { delete static_cast<PageDialogs::Hold*>(hold); });
  gtk_widget_show(dialog);
}

}  // namespace kelvo::gtk

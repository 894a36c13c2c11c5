#include "host/gtk/file_chooser.h"

#include <string>
#include <vector>

#include "host/gtk/callback_guard.h"
#include "lib/file_names.h"

namespace kelvo::gtk {

struct FileChooser::Pending {
  Ref<WebKitFileChooserRequest> request;
  Ref<GtkFileChooserNative> dialog;
  std::unique_ptr<SignalConnection> response;
  std::unique_ptr<PageDialogs::Hold> open;

  ~Pending() {
    response.reset();
    // Still open when the page goes (a lock): its field is no more.
    if (dialog) gtk_native_dialog_hide(GTK_NATIVE_DIALOG(dialog.get()));
    // An unanswered request would leave the field waiting for ever.
    if (request) webkit_file_chooser_request_cancel(request.get());
  }
};

FileChooser::FileChooser(WebKitWebView* view, GtkWindow* parent, PageDialogs& dialogs)
    : parent_(parent), dialogs_(dialogs), run_(view, "run-file-chooser", G_CALLBACK(onRun), this) {}

FileChooser::~FileChooser() = default;

void FileChooser::dismiss() {
  pending_.reset();
}

gboolean FileChooser::onRun(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  auto* self = static_cast<FileChooser*>(data);
  // One dialog at a time; a second request is refused rather than stacked.
  // A request the dialog never took is refused too: the field would wait for ever.
  if (self->pending_ || !guarded("the file chooser", [&] { self->open(request); })) {
    webkit_file_chooser_request_cancel(request);
  }
  return TRUE;
}

void FileChooser::open(WebKitFileChooserRequest* request) {
  std::vector<std::string> accepted;
  if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request)) {
    for (; *types; ++types) accepted.emplace_back(*types);
  }
  const FileFilterRule rule = acceptedFiles(accepted);

  auto pending = std::make_unique<Pending>();
  pending->request = retain(request);
  pending->dialog = adopt(gtk_file_chooser_native_new("Choose a file", parent_, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                      "_Open", "_Cancel"));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(pending->dialog.get()), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, webkit_file_chooser_request_get_select_multiple(request));
  if (!rule.patterns.empty() || !rule.mediaTypes.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const std::string& pattern : rule.patterns) {
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      name += (name.empty() ? "" : ", ") + pattern;
    }
    for (const std::string& type : rule.mediaTypes) gtk_file_filter_add_mime_type(filter, type.c_str());
    gtk_file_filter_set_name(filter, name.empty() ? "Accepted files" : name.c_str());
    // The chooser takes the floating reference.
    gtk_file_chooser_add_filter(chooser, filter);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_filter_set_name(all, "All files");
    gtk_file_chooser_add_filter(chooser, all);
    gtk_file_chooser_set_filter(chooser, filter);
  }
  pending->response = std::make_unique<SignalConnection>(pending->dialog.get(), "response", G_CALLBACK(onResponse),
                                                         this);
  pending->open = dialogs_.hold();
  pending_ = std::move(pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending_->dialog.get()));
}

void FileChooser::onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* self = static_cast<FileChooser*>(data);
  // The pending request is cancelled as it goes unless files were chosen.
  std::unique_ptr<Pending> pending = std::move(self->pending_);
  if (!pending || response != GTK_RESPONSE_ACCEPT) return;
  guarded("the file chooser", [&] { choose(*pending, GTK_FILE_CHOOSER(dialog)); });
}

void FileChooser::choose(Pending& pending, GtkFileChooser* chooser) {
  g_autoptr(GPtrArray) paths = g_ptr_array_new_with_free_func(g_free);
  GSList* files = gtk_file_chooser_get_files(chooser);
  for (GSList* item = files; item; item = item->next) {
    // Only local files can be read by the page; the dialog offers no others.
    if (gchar* path = g_file_get_path(G_FILE(item->data))) g_ptr_array_add(paths, path);
  }
  g_slist_free_full(files, g_object_unref);
  if (paths->len == 0) return;
  g_ptr_array_add(paths, nullptr);
  webkit_file_chooser_request_select_files(pending.request.get(), reinterpret_cast<const gchar* const*>(paths->pdata));
  pending.request.reset();
}

}  // namespace kelvo::gtk

#include "host/gtk/clipboard_host.h"

#include <string.h>

#include <limits>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// Clipboard managers that know the convention leave a copy carrying this
// target out of their history.
constexpr const char* hintTarget = "x-kde-passwordManagerHint";
constexpr const char* hintValue = "secret";
constexpr guint textInfo = 0;
constexpr guint hintInfo = 1;

GtkClipboard* clipboardNamed(GdkAtom selection) {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gtk_clipboard_get_for_display(display, selection) : nullptr;
}

}  // namespace

struct ClipboardHost::Offer {
  ClipboardHost* host;
  std::string value;
  ~Offer() { explicit_bzero(value.data(), value.size()); }
};

ClipboardHost::ClipboardHost() : keeper_(*this, *this) {}

ClipboardHost::~ClipboardHost() {
  keeper_.clear();
  clearSelection();
  if (current_) current_->host = nullptr;
  // The process may end right after this; the window system must have
  // the empty texts by then.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
}

bool ClipboardHost::own(std::string_view value) {
  GtkClipboard* clipboard = clipboardNamed(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return false;
  g_autoptr(GtkTargetList) list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, textInfo);
  gtk_target_list_add(list, gdk_atom_intern_static_string(hintTarget), 0, hintInfo);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);

  auto* offer = new Offer{this, std::string(value)};
  // Set first: taking the clipboard releases our previous offer, which must
  // not read as the clipboard lost to another program.
  Offer* previous = std::exchange(current_, offer);
  const bool owned = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), provide, release,
                                                 offer);
  gtk_target_table_free(targets, count);
  if (!owned) {
    current_ = previous;
    delete offer;
  }
  return owned;
}

void ClipboardHost::ownEmpty() {
  GtkClipboard* clipboard = clipboardNamed(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return;
  current_ = nullptr;
  gtk_clipboard_set_text(clipboard, "", 0);
}

void ClipboardHost::clearSelection() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  // The engine sets the primary selection from the page's selected text; only
  // that, or our own empty text, is ours to replace.
  if (!gdk_selection_owner_get_for_display(display, GDK_SELECTION_PRIMARY)) return;
  gtk_clipboard_set_text(gtk_clipboard_get_for_display(display, GDK_SELECTION_PRIMARY), "", 0);
}

void ClipboardHost::provide(GtkClipboard*, GtkSelectionData* data, guint info, gpointer pointer) {
  // A target left unanswered reads as empty to the program that asked.
  guarded("the clipboard offer", [&] { answer(data, info, *static_cast<const Offer*>(pointer)); });
}

void ClipboardHost::answer(GtkSelectionData* data, guint info, const Offer& offer) {
  if (info == hintInfo) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(hintValue), static_cast<gint>(strlen(hintValue)));
    return;
  }
  // The UTF-8 targets get the bytes as they are, so a value holding a NUL
  // goes whole (GTK's own text/plain conversion stops at it); the legacy
  // encodings keep GTK's conversions.
  const GdkAtom target = gtk_selection_data_get_target(data);
  const auto* bytes = reinterpret_cast<const guchar*>(offer.value.data());
  const auto length = static_cast<gint>(offer.value.size());
  if (target == gdk_atom_intern_static_string("UTF8_STRING") ||
      target == gdk_atom_intern_static_string("text/plain;charset=utf-8")) {
    gtk_selection_data_set(data, target, 8, bytes, length);
    return;
  }
  gtk_selection_data_set_text(data, offer.value.data(), length);
}

void ClipboardHost::release(GtkClipboard*, gpointer pointer) {
  auto* offer = static_cast<Offer*>(pointer);
  ClipboardHost* host = offer->host;
  const bool lost = host && host->current_ == offer;
  delete offer;
  if (!lost) return;
  host->current_ = nullptr;
  guarded("the clipboard watch", [&] { host->keeper_.ownershipLost(); });
}

std::int64_t ClipboardHost::nowMilliseconds() {
  return g_get_monotonic_time() / 1000;
}

void ClipboardHost::wakeAfter(std::int64_t milliseconds) {
  const auto delay = static_cast<guint>(std::min<std::int64_t>(milliseconds, std::numeric_limits<guint>::max()));
  wake_.set(g_timeout_add(delay, [](gpointer self) -> gboolean {
    auto* host = static_cast<ClipboardHost*>(self);
    host->wake_.release();
    guarded("the clipboard clear", [&] { host->keeper_.wake(); });
    return G_SOURCE_REMOVE;
  }, this));
}

void ClipboardHost::cancelWake() {
  wake_.clear();
}

}  // namespace kelvo::gtk

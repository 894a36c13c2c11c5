#pragma once

#include "host/gtk/toolkit.h"

#include <memory>
#include <string>

#include "clipboard/clipboard_keeper.h"
#include "host/gtk/gobject.h"

namespace kelvo::gtk {

// The program's own clipboard: the value it copied, held on GTK's CLIPBOARD
// with the password manager hint, and its timed clear. Main thread only.
// It outlives page reloads and the web process; when it goes (the window
// closes) a value it still owns and a primary selection of the window's are
// emptied first.
class ClipboardHost final : private ClipboardSurface, private ClipboardClock {
 public:
  ClipboardHost();
  ~ClipboardHost() override;
  ClipboardHost(const ClipboardHost&) = delete;
  ClipboardHost& operator=(const ClipboardHost&) = delete;

  // A request `checkClipboardCall` accepted.
  Result<std::string> perform(const ClipboardRequest& request) { return keeper_.perform(request); }
  // Replaces a value the program copied and still owns by an empty text;
  // whether there was one.
  bool clearOwned() { return keeper_.clear(); }
  // Empties the primary selection if one of the program's windows holds it.
  void clearSelection() override;

 private:
  struct Offer;
  static void provide(GtkClipboard* clipboard, GtkSelectionData* data, guint info, gpointer offer);
  static void release(GtkClipboard* clipboard, gpointer offer);
  static void answer(GtkSelectionData* data, guint info, const Offer& offer);

  bool own(std::string_view value) override;
  void ownEmpty() override;
  std::int64_t nowMilliseconds() override;
  void wakeAfter(std::int64_t milliseconds) override;
  void cancelWake() override;

  ClipboardKeeper keeper_;
  // The value on offer now; older offers are GTK's until it releases them.
  Offer* current_ = nullptr;
  SourceId wake_;
};

}  // namespace kelvo::gtk

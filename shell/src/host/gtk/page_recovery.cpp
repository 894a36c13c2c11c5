#include "host/gtk/page_recovery.h"

#include <utility>

namespace kelvo::gtk {
namespace {

constexpr std::int64_t restartWindowMicroseconds = 60'000'000;

// The page copies through the engine, which leaves this process owning the
// selection after the page has gone; an empty text replaces it (releasing it
// would let a clipboard manager put the copied value back).
void clearSelectionsHeld(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  for (GdkAtom selection : {GDK_SELECTION_CLIPBOARD, GDK_SELECTION_PRIMARY}) {
    if (!gdk_selection_owner_get_for_display(display, selection)) continue;
    gtk_clipboard_set_text(gtk_clipboard_get_for_display(display, selection), "", 0);
  }
}

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, std::function<void()> reloadLocked,
                           std::function<void(std::string)> giveUp)
    : view_(view),
      reloadLocked_(std::move(reloadLocked)),
      giveUp_(std::move(giveUp)),
      budget_(restartWindowMicroseconds),
      watch_(view, [this] { recover(); }) {}

void PageRecovery::recover() {
  clearSelectionsHeld(GTK_WIDGET(view_));
  if (!budget_.allowRestart(g_get_monotonic_time())) {
    giveUp_("Ruvo Passwords stopped unexpectedly twice within a minute and closed; the vault is locked.");
    return;
  }
  reloadLocked_();
}

}  // namespace kelvo::gtk

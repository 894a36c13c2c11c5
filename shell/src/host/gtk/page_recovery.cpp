/*
 * When the web process watch reports an end, wipes the program's copies first and then lets the
 * restart budget choose between a locked reload and giving up.
 */
#include "host/gtk/page_recovery.h"

#include <utility>

namespace kelvo::gtk {
namespace {

constexpr std::int64_t restartWindowMicroseconds = 60'000'000;

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, std::function<void()> clearCopies, std::function<void()> reloadLocked,
                           std::function<void(std::string)> giveUp)
    : clearCopies_(std::move(clearCopies)),
      reloadLocked_(std::move(reloadLocked)),
      giveUp_(std::move(giveUp)),
      budget_(restartWindowMicroseconds),
      watch_(view, [this] { recover(); }) {}

void PageRecovery::recover() {
  // Before the budget is asked, so the copies go on both paths.
  clearCopies_();
  if (!budget_.allowRestart(g_get_monotonic_time())) {
    giveUp_("Ruvo Passwords stopped unexpectedly twice within a minute and closed; the vault is locked.");
    return;
  }
  reloadLocked_();
}

}  // namespace kelvo::gtk

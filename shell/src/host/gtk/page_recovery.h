#pragma once

#include "host/gtk/toolkit.h"

#include <functional>
#include <string>

#include "host/gtk/web_process_watch.h"
#include "lib/restart_budget.h"

namespace kelvo::gtk {

// What follows an unexpected end of the page's process: the window would
// keep the last unlocked frame with no lock left to run. What the program
// copied and still owns is cleared (`clearCopies`) and the page is loaded
// again, locked, with a word on what happened; a second end soon after stops
// the program.
class PageRecovery {
 public:
  PageRecovery(WebKitWebView* view, std::function<void()> clearCopies, std::function<void()> reloadLocked,
               std::function<void(std::string)> giveUp);
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  void recover();

  std::function<void()> clearCopies_;
  std::function<void()> reloadLocked_;
  std::function<void(std::string)> giveUp_;
  RestartBudget budget_;
  WebProcessWatch watch_;
};

}  // namespace kelvo::gtk

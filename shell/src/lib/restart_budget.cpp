/*
 * Allows a restart when the last recorded end lies at least one window back, or when there is
 * none.
 */
#include "lib/restart_budget.h"

namespace kelvo {

bool RestartBudget::allowRestart(std::int64_t now) {
  const bool allowed = !last_ || now - *last_ >= window_;
  // Refusals are recorded too: with a window of 10, ends at 0, 6 and 12 give true, false, false.
  last_ = now;
  return allowed;
}

}  // namespace kelvo

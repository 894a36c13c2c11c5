/*
 * Tracks whether the program owns the clipboard and when its value must go. A copy or a changed
 * interval re-arms the single wake-up through arm; the clock's wake, a clear request and an
 * overdue deadline all end in clear, and losing ownership just drops the state.
 */
#include "clipboard/clipboard_keeper.h"

namespace kelvo {

ClipboardKeeper::ClipboardKeeper(ClipboardSurface& surface, ClipboardClock& clock)
    : surface_(surface), clock_(clock) {}

Result<std::string> ClipboardKeeper::perform(const ClipboardRequest& request) {
  using R = Result<std::string>;
  switch (request.action) {
    case ClipboardAction::status:
      break;
    case ClipboardAction::copy:
      // A refusal leaves the earlier value owned, with its deadline.
      if (!surface_.own(request.value)) return R::failure(ErrorCode::host, std::string(copyRefusedError));
      owned_ = true;
      copiedAt_ = clock_.nowMilliseconds();
      seconds_ = request.seconds;
      arm();
      break;
    case ClipboardAction::configure:
      seconds_ = request.seconds;
      arm();
      break;
    case ClipboardAction::clear:
      return R::success(clipboardReply(clear()));
    case ClipboardAction::clearSelection:
      surface_.clearSelection();
      break;
  }
  return R::success(clipboardReply(false));
}

bool ClipboardKeeper::clear() {
  disarm();
  if (!owned_) return false;
  owned_ = false;
  surface_.ownEmpty();
  return true;
}

void ClipboardKeeper::ownershipLost() {
  // Whatever the clipboard holds now is another program's.
  owned_ = false;
  disarm();
}

void ClipboardKeeper::wake() {
  // The wake-up has already fired, so the flag drops first and clear's disarm has nothing to
  // cancel.
  armed_ = false;
  clear();
}

void ClipboardKeeper::arm() {
  disarm();
  if (!owned_ || seconds_ == 0) return;
  // Copied at 1,000 ms and set to 10 s, the deadline is 11,000: at 5,000 it waits 6,000 more, at
  // 15,000 it clears at once.
  const std::int64_t left = copiedAt_ + std::int64_t{seconds_} * 1000 - clock_.nowMilliseconds();
  if (left <= 0) {
    clear();
    return;
  }
  armed_ = true;
  clock_.wakeAfter(left);
}

void ClipboardKeeper::disarm() {
  if (!armed_) return;
  armed_ = false;
  clock_.cancelWake();
}

}  // namespace kelvo

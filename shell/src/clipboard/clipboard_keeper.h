#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "clipboard/clipboard_command.h"
#include "lib/result.h"

namespace kelvo {

// The system clipboard as the keeper uses it; called on the main thread only.
class ClipboardSurface {
 public:
  virtual ~ClipboardSurface() = default;
  // Makes the program the clipboard's owner with `value`, marked as a
  // password manager's copy. False when the window system refused; what the
  // clipboard held before is then unchanged.
  virtual bool own(std::string_view value) = 0;
  // Puts an empty text of the program's own in place of its value. Releasing
  // the clipboard instead would let clipboard managers put the value back.
  virtual void ownEmpty() = 0;
  // Empties the primary selection if the program's window holds it.
  virtual void clearSelection() = 0;
};

// A monotonic clock with one pending wake-up, which calls the keeper's `wake`.
class ClipboardClock {
 public:
  virtual ~ClipboardClock() = default;
  virtual std::int64_t nowMilliseconds() = 0;
  // Replaces any pending wake-up.
  virtual void wakeAfter(std::int64_t milliseconds) = 0;
  virtual void cancelWake() = 0;
};

// Owns the value the program last copied, for as long as no other program
// takes the clipboard, and replaces it by an empty text when its interval
// has passed or when asked. The deadline counts from the copy, so a changed
// interval applies to a pending clear as if it had been set at the copy.
class ClipboardKeeper {
 public:
  ClipboardKeeper(ClipboardSurface& surface, ClipboardClock& clock);

  // Carries out a request `checkClipboardCall` accepted; answers its reply.
  Result<std::string> perform(const ClipboardRequest& request);
  // Whether a value of the program's was there and is gone now.
  bool clear();
  // From the surface: another program took the clipboard.
  void ownershipLost();
  // From the clock.
  void wake();

  bool owned() const { return owned_; }
  bool armed() const { return armed_; }

 private:
  void arm();
  void disarm();

  ClipboardSurface& surface_;
  ClipboardClock& clock_;
  bool owned_ = false;
  bool armed_ = false;
  std::int64_t copiedAt_ = 0;
  std::uint32_t seconds_ = 0;
};

}  // namespace kelvo

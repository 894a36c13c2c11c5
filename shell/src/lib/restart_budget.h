#pragma once

#include <cstdint>
#include <optional>

namespace kelvo {

// Whether the page may be brought back after its process ended unexpectedly.
// A second end within `window` of the last one is not recovered: reloading a
// page that keeps dying would loop, so the program stops with a message.
class RestartBudget {
 public:
  explicit RestartBudget(std::int64_t windowMicroseconds) : window_(windowMicroseconds) {}

  // `now` in microseconds of a monotonic clock.
  bool allowRestart(std::int64_t now);

 private:
  std::int64_t window_;
  std::optional<std::int64_t> last_;
};

}  // namespace kelvo

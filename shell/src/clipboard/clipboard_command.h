#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/permissions.h"
#include "lib/result.h"

namespace kelvo {

// `clearSelection` empties the primary selection when the program's window holds it.
enum class ClipboardAction { status, copy, clear, configure, clearSelection };

struct ClipboardRequest {
  ClipboardAction action = ClipboardAction::status;
  std::string value;
  std::uint32_t seconds = 0;
};

inline constexpr std::size_t maxClipboardValueBytes = 64'000;
// The same set as the vault's clipboardSeconds preference; 0 means never.
inline constexpr std::array<std::uint32_t, 6> clipboardIntervals{0, 10, 30, 60, 120, 300};

inline constexpr std::string_view clipboardCallerError = "Only the bundled main window can use clipboard actions";
inline constexpr std::string_view unsupportedRequestError = "Unsupported clipboard request";
inline constexpr std::string_view unsupportedIntervalError = "Unsupported clipboard interval";
inline constexpr std::string_view copyRefusedError = "The system clipboard refused the copy";

// Arguments: {"request": {"action": ..., further members by action}}.
Result<ClipboardRequest> decodeClipboardArguments(const JsonText& args);

// Decodes, checks the caller and validates, in that order, and gives the
// request to carry out. Touches no clipboard and no shared state, so it may
// run on any thread.
Result<ClipboardRequest> checkClipboardCall(const Caller& caller, const JsonText& args);

// The reply to an accepted request: `native` is true, `cleared` whether a
// clear removed a value the program owned.
std::string clipboardReply(bool cleared);

}  // namespace kelvo

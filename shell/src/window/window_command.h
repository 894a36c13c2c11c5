#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/permissions.h"
#include "lib/result.h"

namespace kelvo {

enum class WindowAction {
  state,
  minimize,
  toggleMaximize,
  close,
  reload,
  drag,
  resizeNorth,
  resizeSouth,
  resizeEast,
  resizeWest,
  resizeNorthEast,
  resizeNorthWest,
  resizeSouthEast,
  resizeSouthWest,
};

enum class FrameEdge { north, south, east, west, northEast, northWest, southEast, southWest };

inline constexpr std::string_view frameCallerError = "Only the local main window can control its frame";

std::optional<WindowAction> windowActionFromName(std::string_view name);

// The window operations the command needs from the window system. Move and
// resize follow the pointer and only start here; close takes effect after
// the command has replied.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual Result<bool> isMaximized() = 0;
  virtual Status minimize() = 0;
  virtual Status maximize() = 0;
  virtual Status unmaximize() = 0;
  virtual Status close() = 0;
  // Loads the page anew, locked, in a new web process: nothing of the page
  // before it stays in memory. Takes effect after the command has replied.
  virtual Status reload() = 0;
  virtual Status beginMove() = 0;
  virtual Status beginResize(FrameEdge edge) = 0;
};

// Arguments: {"action": one of the fourteen action names}.
Result<WindowAction> decodeWindowArguments(const JsonText& args);

// Decodes, checks the caller and carries out the action. The reply is read
// afterwards with frameStateReply, once the host has let the action settle.
Result<WindowAction> performWindowCommand(const Caller& caller, const JsonText& args, WindowControl& control);

// {"maximized": bool}, read fresh from the window system.
Result<std::string> frameStateReply(WindowControl& control);

}  // namespace kelvo

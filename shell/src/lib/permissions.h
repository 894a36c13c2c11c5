#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::string_view windowCommandName = "kelvo_window";
inline constexpr std::string_view clipboardCommandName = "kelvo_clipboard";

// Who made a command call: the label of the calling window and the current
// URL of its web view (absent when it could not be read).
struct Caller {
  std::string windowLabel;
  std::optional<std::string> url;
};

// What the main window's page may call: both commands, from the main
// window only, while it shows the application's own origin.
struct Capability {
  std::string_view window;
  std::array<std::string_view, 2> commands;
};

inline constexpr Capability localWindowFrame{
    .window = "main",
    .commands = {windowCommandName, clipboardCommandName},
};

// Whether the granted capability lets `caller` run `command`: the window
// label matches, the page is of the application origin, and the command is
// one the capability grants.
bool capabilityAllows(const Caller& caller, std::string_view command);

}  // namespace kelvo

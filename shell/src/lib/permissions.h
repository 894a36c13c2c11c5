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

struct Permission {
  std::string_view identifier;
  std::string_view command;
  bool allow;
};

struct Capability {
  std::string_view identifier;
  std::string_view description;
  std::string_view window;
  bool localContentOnly;
  std::array<std::string_view, 2> permissions;
};

inline constexpr std::array<Permission, 4> permissions{{
    {"allow-kelvo-window", windowCommandName, true},
    {"allow-kelvo-clipboard", clipboardCommandName, true},
    {"deny-kelvo-window", windowCommandName, false},
    {"deny-kelvo-clipboard", clipboardCommandName, false},
}};

inline constexpr Capability localWindowFrame{
    .identifier = "local-window-frame",
    .description = "Bounded local main-window frame and owned-clipboard actions for the bundled app",
    .window = "main",
    .localContentOnly = true,
    .permissions = {"allow-kelvo-window", "allow-kelvo-clipboard"},
};

// Whether the granted capability lets `caller` run `command`: the window
// label matches, the page is of the application origin, and an allow
// permission for the command is granted with no deny beside it.
bool capabilityAllows(const Caller& caller, std::string_view command);

}  // namespace kelvo

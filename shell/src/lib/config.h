#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The application's compiled-in configuration.
namespace kelvo::config {

inline constexpr std::string_view productName = "Ruvo Passwords";
inline constexpr std::string_view version = "0.1.0";
inline constexpr std::string_view identifier = "com.kelvo.passwords";

inline constexpr std::string_view applicationScheme = "kelvo";
inline constexpr std::string_view localHost = "localhost";
// The page's origin, and with it its stored database, is bound to this URL.
inline constexpr std::string_view startUrl = "kelvo://localhost/index.html";
inline constexpr std::string_view entryPath = "/index.html";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;
  int height;
  int minWidth;
  int minHeight;
  bool decorated;
  bool resizable;
};

inline constexpr WindowConfig mainWindow{
    .label = "main",
    .title = productName,
    .width = 1100,
    .height = 760,
    .minWidth = 340,
    .minHeight = 520,
    .decorated = false,
    .resizable = true,
};

// The page's canvas colour at start, in the light and the dark scheme (the page
// starts in the desktop's): the window shows it until the page's first frame.
inline constexpr std::string_view canvasColourLight = "#eeefed";
inline constexpr std::string_view canvasColourDark = "#141414";

// The window icon's name in the icon theme, where the build puts the brand image.
inline constexpr std::string_view iconName = identifier;

// Size of the stack the application context is built on.
inline constexpr std::size_t contextStackBytes = 8u * 1024u * 1024u;

// Exit status of every fatal start-up failure.
inline constexpr int fatalExitStatus = 101;

}  // namespace kelvo::config

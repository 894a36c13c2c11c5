#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// What the shell writes into the page-side title-bar script: the name it
// shows, the one origin it mounts in (scheme, and host with any port) and
// its texts, from titlebar_texts.json.
struct TitlebarSettings {
  std::string_view appName;
  std::string_view scheme;
  std::string_view host;
};

// The title-bar script completed with `settings`; the host registers it once
// as a document-start script of the top frame.
std::string buildTitlebarScript(const TitlebarSettings& settings);

}  // namespace kelvo

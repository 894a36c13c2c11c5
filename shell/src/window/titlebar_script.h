#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The page-side title-bar script, completed with the application name; the
// host registers it once as a document-start script of the top frame.
std::string buildTitlebarScript(std::string_view appName);

}  // namespace kelvo

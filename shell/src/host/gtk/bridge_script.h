#pragma once

#include <string>
#include <string_view>

namespace kelvo::gtk {

// The command handler lives in an isolated script world that the page's own
// scripts cannot reach; a relay in that world, top frame only, passes calls
// from the page-side bridge to it over DOM events on a per-run channel.
inline constexpr std::string_view bridgeHandlerName = "kelvo";
inline constexpr std::string_view bridgeWorldName = "kelvo-bridge";

// Defines window.__KELVO_BRIDGE__ = frozen {invoke(command, args)}.
std::string bridgePageScript(std::string_view channel);

// Runs in the isolated world and forwards calls to the handler.
std::string bridgeRelayScript(std::string_view channel);

}  // namespace kelvo::gtk

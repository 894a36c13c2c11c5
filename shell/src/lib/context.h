#pragma once

#include <string>

#include "lib/assets.h"
#include "lib/result.h"

namespace kelvo {

// Everything the host needs to build the application, made in one piece.
struct AppContext {
  const AssetTable* assets = nullptr;
  std::string policyHeader;
  // Names the DOM events between the page-side bridge and its relay; fresh for each run.
  std::string bridgeChannel;
  std::string titlebarScript;
};

Result<AppContext> buildAppContext(const AssetTable& assets);

std::string newBridgeChannel();

}  // namespace kelvo

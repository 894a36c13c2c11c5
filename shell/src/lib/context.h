#pragma once

#include <string>

#include "lib/assets.h"

namespace kelvo {

// Everything the host needs to build the application, made in one piece.
struct AppContext {
  const AssetTable* assets = nullptr;
  std::string policyHeader;
  std::string bridgePageScript;
  std::string bridgeRelayScript;
  std::string titlebarScript;
};

AppContext buildAppContext(const AssetTable& assets);

}  // namespace kelvo

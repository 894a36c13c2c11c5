#include "lib/context.h"

#include <stdexcept>

#include "lib/bridge_script.h"
#include "lib/config.h"
#include "lib/policy.h"
#ifdef KELVO_HAVE_TITLEBAR
#include "window/titlebar_script.h"
#endif

namespace kelvo {

AppContext buildAppContext(const AssetTable& assets) {
  if (!findAsset(assets, config::entryPath)) throw std::runtime_error("the entry page is not embedded");
  AppContext context;
  context.assets = &assets;
  context.policyHeader = assemblePolicy(assets.policy, assets.scriptDigests);
  const std::string channel = newBridgeChannel();
  context.bridgePageScript = bridgePageScript(channel);
  context.bridgeRelayScript = bridgeRelayScript(channel);
#ifdef KELVO_HAVE_TITLEBAR
  context.titlebarScript = buildTitlebarScript(config::productName);
#endif
  return context;
}

}  // namespace kelvo

/*
 * Assembles the host's start-up context from the embedded files, failing early when the entry page
 * is not among them.
 */
#include "lib/context.h"

#include <random>

#include "lib/config.h"
#include "lib/policy.h"
#ifdef KELVO_HAVE_TITLEBAR
#include "window/titlebar_script.h"
#endif

namespace kelvo {

std::string newBridgeChannel() {
  std::random_device random;
  std::string channel = "kelvo-bridge-";
  static constexpr char digits[] = "0123456789abcdef";
  // Four random bits pick each digit, 128 bits over the loop; a draw of 43 gives 43 & 15 = 11, so
  // 'b'.
  for (int i = 0; i < 32; ++i) channel += digits[random() & 15u];
  return channel;
}

Result<AppContext> buildAppContext(const AssetTable& assets) {
  if (!findAsset(assets, config::entryPath)) {
    return Result<AppContext>::failure(ErrorCode::internal, "the entry page is not embedded");
  }
  AppContext context;
  // Only the address is kept, so the table must outlive the context.
  context.assets = &assets;
  context.policyHeader = assemblePolicy(assets.policy, assets.scriptDigests);
  context.bridgeChannel = newBridgeChannel();
#ifdef KELVO_HAVE_TITLEBAR
  context.titlebarScript = buildTitlebarScript({config::productName, config::applicationScheme, config::localHost});
#endif
  return Result<AppContext>::success(std::move(context));
}

}  // namespace kelvo

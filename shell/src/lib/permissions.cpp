/*
 * Decides whether a caller may run a command by testing the window label, then the page's origin,
 * then the granted permissions.
 */
#include "lib/permissions.h"

#include <algorithm>

#include "lib/navigation.h"

namespace kelvo {

bool capabilityAllows(const Caller& caller, std::string_view command) {
  const Capability& capability = localWindowFrame;
  if (caller.windowLabel != capability.window) return false;
  // An unknown URL is refused just like a foreign one.
  if (capability.localContentOnly && !(caller.url && isApplicationOrigin(*caller.url))) return false;
  bool allowed = false;
  for (std::string_view granted : capability.permissions) {
    const auto permission = std::find_if(permissions.begin(), permissions.end(),
                                         [&](const Permission& p) { return p.identifier == granted; });
    if (permission == permissions.end() || permission->command != command) continue;
    // A deny wins at once, even after an earlier allow; with no match the answer stays false.
    if (!permission->allow) return false;
    allowed = true;
  }
  return allowed;
}

}  // namespace kelvo

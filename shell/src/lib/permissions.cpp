/*
 * Grants a call only when window label, page origin and command all match the single built-in
 * capability; an unreadable URL is refused.
 */
#include "lib/permissions.h"

#include <algorithm>

#include "lib/navigation.h"

namespace kelvo {

bool capabilityAllows(const Caller& caller, std::string_view command) {
  const Capability& capability = localWindowFrame;
  if (caller.windowLabel != capability.window) return false;
  if (!caller.url || !isApplicationOrigin(*caller.url)) return false;
  return std::find(capability.commands.begin(), capability.commands.end(), command) != capability.commands.end();
}

}  // namespace kelvo

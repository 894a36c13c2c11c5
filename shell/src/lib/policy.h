#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelvo {

// The policy header sent with HTML: the configured policy with each script
// digest appended to script-src as a 'sha256-…' source. Nothing else is
// added; a policy without script-src is left as it is.
std::string assemblePolicy(std::string_view policy, std::span<const std::string_view> scriptDigests);

}  // namespace kelvo

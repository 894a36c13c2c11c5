#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/json.h"
#include "lib/result.h"

namespace kelvo {

// The one decoder of the commands' closed argument objects: members outside
// the set are refused, and so are missing or repeated ones.

// The first fault of `object` against its members: "unknown member X" for
// one neither required nor in `alsoAllowed`, then "missing X" for the first
// of `required` absent.
std::optional<std::string> memberFault(const nlohmann::json& object, std::span<const std::string_view> required,
                                       std::span<const std::string_view> alsoAllowed = {});

// The value of the one member `name` that `command`'s arguments hold.
Result<const nlohmann::json*> soleArgument(const JsonText& args, std::string_view command, std::string_view name);

// The failure of a call whose arguments do not decode.
Failure argumentFailure(std::string_view command, std::string_view detail);

}  // namespace kelvo

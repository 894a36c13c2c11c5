#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "lib/result.h"

namespace kelvo {

// A parsed JSON text and whether any object in it repeated a member name.
// The JSON library keeps the last of repeated members; decoders that must
// refuse them look at `repeatedMember`.
struct JsonText {
  nlohmann::json value;
  bool repeatedMember = false;
};

Result<JsonText> parseJson(std::string_view text);

}  // namespace kelvo

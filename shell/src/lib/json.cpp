/*
 * Parses JSON without exceptions while a callback watches member names for repeats.
 */
#include "lib/json.h"

#include <set>
#include <string>
#include <vector>

namespace kelvo {

Result<JsonText> parseJson(std::string_view text) {
  // One set of names per open object: {"a": {"a": 1}} fills two sets and passes, while in {"a": 1,
  // "a": 2} the second insert fails and sets the flag.
  std::vector<std::set<std::string>> open;
  bool repeated = false;
  auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      open.emplace_back();
    } else if (event == Event::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == Event::key && !open.empty() && parsed.is_string()) {
      if (!open.back().insert(parsed.get<std::string>()).second) repeated = true;
    }
    // True keeps the parsed element; false would drop it from the result.
    return true;
  };
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Result<JsonText>::failure(ErrorCode::argument, "malformed JSON");
  return Result<JsonText>::success(JsonText{std::move(value), repeated});
}

}  // namespace kelvo

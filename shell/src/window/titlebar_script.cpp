#include "window/titlebar_script.h"

#include <nlohmann/json.hpp>

namespace kelvo {
namespace {

constexpr std::string_view kTitlebarText =
#include "titlebar_js.inc"
    ;

// titlebar.js holds the whole script; its boot line names the application
// through this placeholder, itself a valid string literal so the file runs as is.
constexpr std::string_view kAppNamePlaceholder = R"("%KELVO_APP_NAME%")";

constexpr bool placeholderOccursOnce() {
  const auto first = kTitlebarText.find(kAppNamePlaceholder);
  return first != std::string_view::npos &&
         kTitlebarText.find(kAppNamePlaceholder, first + 1) == std::string_view::npos;
}
static_assert(placeholderOccursOnce(), "titlebar.js must name the application exactly once");

// A JSON string literal is a JavaScript string literal. Non-ASCII is escaped so
// that U+2028 and U+2029 stay harmless, and '<' so that the text can never
// close a script element or open an HTML comment wherever it is embedded.
std::string scriptStringLiteral(std::string_view text) {
  const std::string json = nlohmann::json(std::string(text))
                               .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string literal;
  literal.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      literal += "\\u003c";
    } else {
      literal += c;
    }
  }
  return literal;
}

}  // namespace

std::string buildTitlebarScript(std::string_view appName) {
  const auto at = kTitlebarText.find(kAppNamePlaceholder);
  std::string script;
  script.reserve(kTitlebarText.size() + appName.size() * 6);
  script.append(kTitlebarText.substr(0, at));
  script.append(scriptStringLiteral(appName));
  script.append(kTitlebarText.substr(at + kAppNamePlaceholder.size()));
  return script;
}

}  // namespace kelvo

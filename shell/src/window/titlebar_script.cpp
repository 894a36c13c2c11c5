#include "window/titlebar_script.h"

#include <nlohmann/json.hpp>

namespace kelvo {
namespace {

constexpr std::string_view kTitlebarText =
#include "titlebar_js.inc"
    ;

constexpr std::string_view kTitlebarTexts =
#include "titlebar_texts_json.inc"
    ;

// titlebar.js holds the whole script; what the shell writes in goes in place
// of this placeholder, itself a valid string literal so the file parses as is.
constexpr std::string_view kSettingsPlaceholder = R"("%KELVO_TITLEBAR%")";

constexpr bool placeholderOccursOnce() {
  const auto first = kTitlebarText.find(kSettingsPlaceholder);
  return first != std::string_view::npos &&
         kTitlebarText.find(kSettingsPlaceholder, first + 1) == std::string_view::npos;
}
static_assert(placeholderOccursOnce(), "titlebar.js must take the shell's settings exactly once");

// JSON is a JavaScript expression. Non-ASCII is escaped so that U+2028 and
// U+2029 stay harmless, and '<' so that the text can never close a script
// element or open an HTML comment wherever it is embedded.
std::string scriptLiteral(const nlohmann::json& value) {
  const std::string json = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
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

std::string buildTitlebarScript(const TitlebarSettings& settings) {
  // The texts file is part of the build and checked by its tests; a broken
  // one leaves the texts out rather than the program unstarted.
  nlohmann::json texts = nlohmann::json::parse(kTitlebarTexts, nullptr, /*allow_exceptions=*/false);
  if (texts.is_discarded()) texts = nlohmann::json::object();
  const nlohmann::json written = {
      {"appName", std::string(settings.appName)},
      {"origin", {{"scheme", std::string(settings.scheme)}, {"host", std::string(settings.host)}}},
      {"texts", std::move(texts)},
  };
  const auto at = kTitlebarText.find(kSettingsPlaceholder);
  std::string script;
  script.append(kTitlebarText.substr(0, at));
  script.append(scriptLiteral(written));
  script.append(kTitlebarText.substr(at + kSettingsPlaceholder.size()));
  return script;
}

}  // namespace kelvo

/*
 * Checks the JavaScript text that buildTitlebarScript returns by searching it as a string, never
 * running it. One helper cuts the settings object back out and parses it, so tests can compare
 * values as well as exact spelling. Between them the tests cover the escaping of the application
 * name, the origin and interface texts, and the order of the joined pieces.
 */
#include "window/titlebar_script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct NameCase {
  std::string label;
  std::string name;
  std::string literal;
};

// The settings as the script reads them back: the JSON between "const shell = " and its semicolon.
nlohmann::json writtenSettings(const std::string& script) {
  // A JSON string cannot hold a raw newline, so a semicolon inside a name cannot be taken for the
  // end of the statement. A missing marker gives a null value and malformed JSON a discarded one;
  // neither passes is_object().
  const std::string_view start = "const shell = ";
  const auto from = script.find(start);
  const auto to = script.find(";\n", from);
  if (from == std::string::npos || to == std::string::npos) return nullptr;
  return nlohmann::json::parse(script.substr(from + start.size(), to - from - start.size()), nullptr, false);
}

// The order is application name, scheme, host; the origin and landmark checks below repeat these
// values.
const kelvo::TitlebarSettings shellSettings{"Ruvo Passwords", "kelvo", "localhost"};

TEST(TitlebarScript, WritesTheApplicationNameAsAnInertLiteral) {
  const std::vector<NameCase> cases = {
      {"plain", "Ruvo Passwords", R"("Ruvo Passwords")"},
      {"quotes", R"(Ruvo "Passwords")", R"("Ruvo \"Passwords\"")"},
      {"backslash and quote that would end the literal", R"(a\", b)", R"("a\\\", b")"},
      {"script end tag and comment opener", "</script><!--x", R"("\u003c/script>\u003c!--x")"},
      {"line and paragraph separators", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
      {"control characters", "a\nb\tc", R"("a\nb\tc")"},
      {"non-ASCII letters", "Ruvo Pässwörds", R"("Ruvo P\u00e4ssw\u00f6rds")"},
      {"empty", "", R"("")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Guards the table itself: the expected literal must decode to the name. In the backslash
    // case, a\" becomes a\\\" because the backslash and the quote are each escaped.
    ASSERT_EQ(nlohmann::json::parse(c.literal).get<std::string>(), c.name) << "table literal is wrong";
    const std::string script = kelvo::buildTitlebarScript({c.name, "kelvo", "localhost"});
    // The trailing comma pins compact output with another member after appName.
    EXPECT_NE(script.find("\"appName\":" + c.literal + ","), std::string::npos);
    EXPECT_EQ(script.find("%KELVO_TITLEBAR%"), std::string::npos);
    EXPECT_EQ(script.find("</script"), std::string::npos);
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    EXPECT_EQ(writtenSettings(script)["appName"], c.name);
  }
}

// The script mounts only where the shell serves the page, and says what the shell's texts say.
TEST(TitlebarScript, TakesTheShellsOriginAndEveryText) {
  const nlohmann::json settings = writtenSettings(kelvo::buildTitlebarScript(shellSettings));
  // Must stop here on failure, since indexing a const JSON value by key needs an object that has
  // the key.
  ASSERT_TRUE(settings.is_object());
  EXPECT_EQ(settings["origin"], (nlohmann::json{{"scheme", "kelvo"}, {"host", "localhost"}}));
  const nlohmann::json& texts = settings["texts"];
  for (const char* key : {"header", "navigation", "back", "forward", "minimize", "maximize", "restore", "close",
                          "failure"}) {
    // The contains check comes first because a const lookup of an absent key is undefined.
    ASSERT_TRUE(texts.contains(key) && texts[key].is_string() && !texts[key].get<std::string>().empty()) << key;
  }
  // The loop has found all nine keys, so an equal size rules out extras.
  EXPECT_EQ(texts.size(), 9u) << "a text the script does not read";
  // The {name} marker stays unfilled in the settings.
  EXPECT_EQ(texts["header"], "{name} window");
}

TEST(TitlebarScript, JoinsGuardTitleBarBootAndStartInOrder) {
  const std::string script = kelvo::buildTitlebarScript(shellSettings);
  ASSERT_EQ(script.rfind("(function () {", 0), 0u) << "the guard opens the function";

  // Each landmark must appear once and after the previous one.
  const std::vector<std::string_view> landmarks = {
      "if (window.top !== window) return;",
      "const shell = {\"appName\":\"Ruvo Passwords\",",
      "if (here.protocol !== shell.origin.scheme + ':' || here.host !== shell.origin.host) return;",
      "/* Ruvo desktop chrome. Native-only initialization; no framework, remote code or app data. */\n"
      "  function mountKelvoTitlebar(",
      "function boot() {",
      "appName: shell.appName,",
      "action === 'close'",
      "window.dispatchEvent(new Event('kelvo-close-request'))",
      "window.__KELVO_BRIDGE__.invoke('kelvo_window', { action })",
      "if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', boot, { once: true });",
      "else boot();",
  };
  std::size_t from = 0;
  for (const auto landmark : landmarks) {
    SCOPED_TRACE(std::string(landmark));
    // Searches from the beginning rather than from the last match, so a misplaced landmark fails
    // the order check instead of looking absent.
    const auto at = script.find(landmark);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(at, from);
    EXPECT_EQ(script.find(landmark, at + 1), std::string::npos);
    from = at + landmark.size();
  }

  const std::string_view end = "})();\n";
  // Keeps the unsigned subtraction below from wrapping on a short script.
  ASSERT_GE(script.size(), end.size());
  EXPECT_EQ(script.substr(script.size() - end.size()), end) << "the start closes the function";
}

}  // namespace

/*
 * Drives performWindowCommand and frameStateReply against a fake window that logs operations
 * instead of touching a real one. A parameterised table pairs each JSON argument text with the
 * calls or the error it must produce. Separate tests then cover what the table's fixed caller and
 * fresh window cannot: a maximised start, a failing state query, foreign callers, and which check
 * wins when both arguments and caller are wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/json.h"
#include "window/window_command.h"

namespace kelvo {
namespace {

// Records the window operations asked for.
class FakeWindow : public WindowControl {
 public:
  bool maximized = false;
  // Makes isMaximized fail; the other operations still succeed.
  bool queryFails = false;
  // Holds operations in the order they were asked for. State queries are not logged, so an empty
  // list means nothing was done to the window, not that nothing was read.
  std::vector<std::string> calls;

  Result<bool> isMaximized() override {
    if (queryFails) return Result<bool>::failure(ErrorCode::host, "state unavailable");
    return Result<bool>::success(maximized);
  }
  Status minimize() override { return record("minimize"); }
  Status maximize() override {
    // The flag follows the operation so that a later state reply sees the new state, as it would
    // with a real window.
    maximized = true;
    return record("maximize");
  }
  Status unmaximize() override {
    maximized = false;
    return record("unmaximize");
  }
  Status close() override { return record("close"); }
  Status reload() override { return record("reload"); }
  Status beginMove() override { return record("move"); }
  // Logs the numeric value of the edge, which ties the table below to the order of the FrameEdge
  // enumerators: north is 0 and south-west is 7.
  Status beginResize(FrameEdge edge) override { return record("resize " + std::to_string(static_cast<int>(edge))); }

 private:
  Status record(std::string call) {
    calls.push_back(std::move(call));
    return Status::success({});
  }
};

// The window label and page address that together pass the caller check; the foreign callers below
// each break at least one of them.
const Caller mainWindow{"main", "kelvo://localhost/index.html"};

// Expects well-formed JSON. EXPECT is used because ASSERT returns without a value and so cannot
// appear in a function that returns one. The duplicate-key row must parse here too, which leaves
// its refusal to performWindowCommand.
JsonText args(const char* text) {
  auto parsed = parseJson(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.value();
}

struct ActionCase {
  const char* args;
  std::vector<std::string> calls;  // empty with an error: nothing may happen
  const char* errorPrefix;         // nullptr when the call succeeds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActionCase. It makes a failing row show its JSON text.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.args; }

class ActionTable : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionTable, DecodesAndCarriesOut) {
  const ActionCase& c = GetParam();
  FakeWindow window;
  const auto done = performWindowCommand(mainWindow, args(c.args), window);
  if (c.errorPrefix) {
    ASSERT_FALSE(done.ok());
    // Only the code and the start of the message are fixed, leaving the detail after the prefix
    // free to change.
    EXPECT_EQ(done.error().code, ErrorCode::argument);
    EXPECT_TRUE(done.error().message.starts_with(c.errorPrefix)) << done.error();
  } else {
    EXPECT_TRUE(done.ok()) << done.error();
  }
  // Runs for both outcomes, so a rejected row must also leave the window untouched.
  EXPECT_EQ(window.calls, c.calls);
}

constexpr const char* argumentError = "Invalid arguments for command kelvo_window";

// Each row starts with a window that is not maximised, so toggle-maximize gives maximize. The
// rejected rows show that matching is exact and case-sensitive, that maximize is a window
// operation but not an accepted action, and that wrong types, extra keys and repeated keys are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTable,
    ::testing::Values(
        ActionCase{R"({"action":"state"})", {}, nullptr},
        ActionCase{R"({"action":"minimize"})", {"minimize"}, nullptr},
        ActionCase{R"({"action":"toggle-maximize"})", {"maximize"}, nullptr},
        ActionCase{R"({"action":"close"})", {"close"}, nullptr},
        ActionCase{R"({"action":"reload"})", {"reload"}, nullptr},
        ActionCase{R"({"action":"drag"})", {"move"}, nullptr},
        ActionCase{R"({"action":"resize-north"})", {"resize 0"}, nullptr},
        ActionCase{R"({"action":"resize-south"})", {"resize 1"}, nullptr},
        ActionCase{R"({"action":"resize-east"})", {"resize 2"}, nullptr},
        ActionCase{R"({"action":"resize-west"})", {"resize 3"}, nullptr},
        ActionCase{R"({"action":"resize-north-east"})", {"resize 4"}, nullptr},
        ActionCase{R"({"action":"resize-north-west"})", {"resize 5"}, nullptr},
        ActionCase{R"({"action":"resize-south-east"})", {"resize 6"}, nullptr},
        ActionCase{R"({"action":"resize-south-west"})", {"resize 7"}, nullptr},
        ActionCase{R"({"action":"Close"})", {}, argumentError},
        ActionCase{R"({"action":"maximize"})", {}, argumentError},
        ActionCase{R"({"action":"resize-northeast"})", {}, argumentError},
        ActionCase{R"({"action":""})", {}, argumentError},
        ActionCase{R"({"action":1})", {}, argumentError},
        ActionCase{R"({"action":null})", {}, argumentError},
        ActionCase{R"({})", {}, argumentError},
        ActionCase{R"([])", {}, argumentError},
        ActionCase{R"({"action":"close","extra":1})", {}, argumentError},
        ActionCase{R"({"action":"state","action":"close"})", {}, argumentError}));

TEST(WindowCommand, ToggleRestoresAMaximisedWindow) {
  FakeWindow window;
  window.maximized = true;
  ASSERT_TRUE(performWindowCommand(mainWindow, args(R"({"action":"toggle-maximize"})"), window).ok());
  EXPECT_EQ(window.calls, std::vector<std::string>{"unmaximize"});
  // The reply reflects the toggle because the fake cleared its flag in unmaximize.
  EXPECT_EQ(frameStateReply(window).value(), R"({"maximized":false})");
}

TEST(WindowCommand, FailedStateQueryRejectsToggleAndReply) {
  FakeWindow window;
  window.queryFails = true;
  const auto done = performWindowCommand(mainWindow, args(R"({"action":"toggle-maximize"})"), window);
  ASSERT_FALSE(done.ok());
  // The window's own failure must come through unchanged, and the toggle may not guess a direction
  // when the state is unknown.
  EXPECT_EQ(done.error(), (Failure{ErrorCode::host, "state unavailable"}));
  EXPECT_TRUE(window.calls.empty());
  EXPECT_FALSE(frameStateReply(window).ok());
}

TEST(WindowCommand, ReplyIsReadFresh) {
  FakeWindow window;
  EXPECT_EQ(frameStateReply(window).value(), R"({"maximized":false})");
  // Changing the flag directly, with no command in between, would expose a reply that was cached.
  window.maximized = true;
  EXPECT_EQ(frameStateReply(window).value(), R"({"maximized":true})");
}

TEST(WindowCommand, ForeignCallersAreRefusedWithoutEffect) {
  // In turn: wrong label with the right address, right label with a foreign address, and right
  // label with no address.
  const Caller callers[] = {
      {"other", "kelvo://localhost/index.html"},
      {"main", "https://example.com/"},
      {"main", std::nullopt},
  };
  for (const Caller& caller : callers) {
    // A new window for each caller keeps one caller's calls from showing up in the next check.
    FakeWindow window;
    const auto done = performWindowCommand(caller, args(R"({"action":"close"})"), window);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), (Failure{ErrorCode::caller, "Only the local main window can control its frame"}));
    EXPECT_TRUE(window.calls.empty());
  }
}

TEST(WindowCommand, ArgumentsAreDecodedBeforeTheCallerCheck) {
  FakeWindow window;
  // Both the caller and the action are wrong here, so the error code reveals which check ran
  // first. Swapping the two checks would yield ErrorCode::caller.
  const auto done = performWindowCommand({"other", std::nullopt}, args(R"({"action":"Close"})"), window);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().code, ErrorCode::argument);
  EXPECT_TRUE(done.error().message.starts_with(argumentError)) << done.error();
}

}  // namespace
}  // namespace kelvo

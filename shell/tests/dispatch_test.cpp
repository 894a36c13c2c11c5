/*
 * Checks the path of a command message from the page: finding the command by name, decoding the
 * JSON text into a command and its arguments, and writing a failure back as text. Failures are
 * compared by code and message together, so the wording is part of what these tests hold fixed.
 * The parser's flag for repeated members is tested separately, since it travels beside the decoded
 * value.
 */
#include <gtest/gtest.h>

#include "lib/dispatch.h"
#include "lib/json.h"

namespace kelvo {
namespace {

TEST(Dispatch, SelectsCommandsByExactName) {
  EXPECT_EQ(findCommand("kelvo_window"), CommandKind::window);
  EXPECT_EQ(findCommand("kelvo_clipboard"), CommandKind::clipboard);
  // Near misses in case, a trailing blank and a hyphen, which a lookup that trimmed or folded
  // names would accept.
  for (const char* name : {"Kelvo_window", "kelvo_window ", "kelvo-window", "plugin:window|close", ""}) {
    EXPECT_FALSE(findCommand(name).has_value()) << name;
  }
}

TEST(Dispatch, DecodesTheBridgeMessage) {
  const auto call = decodeInvocation(R"({"command":"kelvo_window","args":{"action":"state"}})");
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call.value().command, "kelvo_window");
  EXPECT_EQ(call.value().args.value, nlohmann::json({{"action", "state"}}));
  EXPECT_FALSE(call.value().args.repeatedMember);
}

TEST(Dispatch, RefusesMalformedMessages) {
  // Both members must be present, with a string as the command and nothing beside them. Faults of
  // syntax, shape and encoding share one failure, so the reply doesn't tell them apart.
  for (const char* message : {
           "",
           "not json",
           R"({"command":"kelvo_window","args":{}} trailing)",
           R"(["kelvo_window",{}])",
           R"({"command":"kelvo_window"})",
           R"({"args":{}})",
           R"({"command":5,"args":{}})",
           R"({"command":"kelvo_window","args":{},"extra":1})",
           "{\"command\":\"kelvo_window\",\"args\":{\"action\":\"\xff\"}}",
       }) {
    const auto call = decodeInvocation(message);
    ASSERT_FALSE(call.ok()) << message;
    EXPECT_EQ(call.error(), (Failure{ErrorCode::argument, "Invalid command message"}));
  }
}

TEST(Dispatch, RefusesAnOversizedMessageBeforeDecodingIt) {
  const std::string call = R"({"command":"kelvo_window","args":{"action":"state"}})";
  // Blanks decode like any JSON, so only the size can refuse these.
  const std::string atLimit = call + std::string(maxCommandMessageBytes - call.size(), ' ');
  EXPECT_TRUE(decodeInvocation(atLimit).ok());
  const auto over = decodeInvocation(atLimit + " ");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), (Failure{ErrorCode::argument, "Command message too large"}));
  // The longest clipboard value, escaped at six characters a byte, still fits.
  const std::string copy = R"({"command":"kelvo_clipboard","args":{"request":{"action":"copy","seconds":30,"value":")" +
                           std::string(64'000 * 6, 'x') + R"("}}})";
  // The value alone takes 64,000 * 6 = 384,000 bytes, so the limit has to exceed that by at least
  // the text around it. Plain letters do here, as just the length matters.
  EXPECT_TRUE(decodeInvocation(copy).ok());
}

TEST(Json, FlagsRepeatedMembersAtAnyDepth) {
  // The name "a" occurs four times, but each time in a different object, so nothing is repeated.
  EXPECT_FALSE(parseJson(R"({"a":1,"b":{"a":1},"c":[{"a":1},{"a":2}]})").value().repeatedMember);
  // Equal values still count as a repeat. The decoded object keeps one entry per name, so without
  // the flag the repeat could not be seen afterwards.
  EXPECT_TRUE(parseJson(R"({"a":1,"a":1})").value().repeatedMember);
  EXPECT_TRUE(parseJson(R"({"b":{"a":1,"a":2}})").value().repeatedMember);
  EXPECT_TRUE(parseJson(R"([{"x":{}},{"a":1,"a":2}])").value().repeatedMember);
}

TEST(Dispatch, NamesUnknownCommands) {
  EXPECT_EQ(unknownCommandFailure("kelvo_files"), (Failure{ErrorCode::unknownCommand, "Command kelvo_files not found"}));
}

// The page's bridge decodes this text back into the code and the message.
TEST(Dispatch, WritesAFailureAsItsCodeAndMessage) {
  EXPECT_EQ(failureText({ErrorCode::unsupportedInterval, "Unsupported clipboard interval"}),
            R"({"code":"unsupported-interval","message":"Unsupported clipboard interval"})");
  // A byte that is no UTF-8 (a command name echoed back) becomes U+FFFD rather than failing the reply.
  EXPECT_EQ(failureText({ErrorCode::unknownCommand, "Command \"x\xff\" not found"}),
            R"({"code":"unknown-command","message":"Command \"x)" "\xef\xbf\xbd" R"(\" not found"})");
}

}  // namespace
}  // namespace kelvo

/*
 * Tests checkClipboardCall, which takes a caller and parsed JSON and gives either a checked
 * request or a failure. Most of the work is in one table: each RequestCase holds JSON text and the
 * outcome it expects, and RequestTable runs them one at a time. Two further tests cover callers
 * from other origins and the contents of an accepted copy. No clipboard is involved, since only
 * the check is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "clipboard/clipboard_command.h"
#include "lib/json.h"

namespace kelvo {
namespace {

// One value for each kind of answer. The four errors stand for different stages or rules, so a
// case also fixes which check must speak first.
enum class Expect { accepted, argumentError, callerError, requestError, intervalError };

struct RequestCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  std::string name;
  std::string args;
  Expect expect;
  // True unless given, so only the foreign cases at the end of the table set it.
  bool fromMainWindow = true;
};

// Both arguments go into the JSON as they are. The value must therefore need no escaping, and
// seconds is raw JSON, which the default 30 makes a number.
std::string copyOf(const std::string& value, const char* seconds = "30") {
  return R"({"request":{"action":"copy","value":")" + value + R"(","seconds":)" + seconds + "}}";
}

// seconds is raw JSON here too, so a case can pass null, 1.5 or a quoted "30" to try other types.
std::string configure(const char* seconds) {
  return std::string(R"({"request":{"action":"configure","seconds":)") + seconds + "}}";
}

// GoogleTest finds this by argument type and prints the name instead of the whole case, whose
// arguments can run past 64,000 bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, Answers) {
  const RequestCase& c = GetParam();
  const auto parsed = parseJson(c.args);
  // Each case must be valid JSON, those with repeated members included. The refusal of a repeated
  // member is thus expected from checkClipboardCall and not from the parser. The output is cut to
  // 200 characters because of the long copies.
  ASSERT_TRUE(parsed.ok()) << c.args.substr(0, 200);
  // The two callers share one address and differ only in the window's name, so a refusal here is
  // due to the window alone.
  const Caller caller = c.fromMainWindow ? Caller{"main", "kelvo://localhost/index.html"}
                                         : Caller{"settings", "kelvo://localhost/index.html"};
  const auto reply = checkClipboardCall(caller, parsed.value());
  switch (c.expect) {
    case Expect::accepted:
      ASSERT_TRUE(reply.ok()) << reply.error();
      return;
    case Expect::argumentError:
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error().code, ErrorCode::argument);
      // Only the start is compared, as the rest varies with what was wrong. The other errors have
      // one fixed text and are compared whole.
      EXPECT_TRUE(reply.error().message.starts_with("Invalid arguments for command kelvo_clipboard")) << reply.error();
      return;
    case Expect::callerError:
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), (Failure{ErrorCode::caller, "Only the bundled main window can use clipboard actions"}));
      return;
    case Expect::requestError:
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), (Failure{ErrorCode::unsupportedRequest, "Unsupported clipboard request"}));
      return;
    case Expect::intervalError:
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), (Failure{ErrorCode::unsupportedInterval, "Unsupported clipboard interval"}));
      return;
  }
}

// Two bytes in UTF-8 but one character, to tell a limit in bytes from a limit in characters.
const std::string twoByteChar = "\xC3\xA9";  // é

std::string repeated(const std::string& unit, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// The copy limit is 64,000 bytes: 32,000 two-byte characters just fit, while 40,000 make 80,000
// bytes and fail. An interval of 45 is a request error for copy but an interval error for
// configure. 4294967295 still decodes and then fails as an interval; 4294967296 already fails
// decoding, as do 30.0 and 3e1 although they are whole. A foreign copy with 45 seconds gets the
// caller error, which shows that the caller is checked before the values.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTable,
    ::testing::Values(
        RequestCase{"status", R"({"request":{"action":"status"}})", Expect::accepted},
        RequestCase{"clear", R"({"request":{"action":"clear"}})", Expect::accepted},
        RequestCase{"clear_selection", R"({"request":{"action":"clear-selection"}})", Expect::accepted},
        RequestCase{"copy_with_nul", R"({"request":{"action":"copy","value":"a\u0000b","seconds":30}})",
                    Expect::accepted},
        RequestCase{"copy", copyOf("abc"), Expect::accepted},
        RequestCase{"copy_never", copyOf("abc", "0"), Expect::accepted},
        RequestCase{"copy_45", copyOf("abc", "45"), Expect::requestError},
        RequestCase{"copy_64000_bytes", copyOf(std::string(64'000, 'a')), Expect::accepted},
        RequestCase{"copy_64001_bytes", copyOf(std::string(64'001, 'a')), Expect::requestError},
        RequestCase{"copy_40000_two_byte_chars", copyOf(repeated(twoByteChar, 40'000)), Expect::requestError},
        RequestCase{"copy_32000_two_byte_chars", copyOf(repeated(twoByteChar, 32'000)), Expect::accepted},
        RequestCase{"configure_0", configure("0"), Expect::accepted},
        RequestCase{"configure_300", configure("300"), Expect::accepted},
        RequestCase{"configure_45", configure("45"), Expect::intervalError},
        RequestCase{"configure_max_u32", configure("4294967295"), Expect::intervalError},
        // decoding
        RequestCase{"configure_negative", configure("-1"), Expect::argumentError},
        RequestCase{"configure_fraction", configure("1.5"), Expect::argumentError},
        RequestCase{"configure_whole_as_fraction", configure("30.0"), Expect::argumentError},
        RequestCase{"configure_whole_as_exponent", configure("3e1"), Expect::argumentError},
        RequestCase{"configure_over_u32", configure("4294967296"), Expect::argumentError},
        RequestCase{"configure_text", configure(R"("30")"), Expect::argumentError},
        RequestCase{"configure_null", configure("null"), Expect::argumentError},
        RequestCase{"configure_missing_seconds", R"({"request":{"action":"configure"}})", Expect::argumentError},
        RequestCase{"configure_extra", R"({"request":{"action":"configure","seconds":30,"value":"x"}})",
                    Expect::argumentError},
        RequestCase{"copy_extra", R"({"request":{"action":"copy","value":"x","seconds":30,"extra":1}})",
                    Expect::argumentError},
        RequestCase{"copy_missing_value", R"({"request":{"action":"copy","seconds":30}})", Expect::argumentError},
        RequestCase{"copy_missing_seconds", R"({"request":{"action":"copy","value":"x"}})", Expect::argumentError},
        RequestCase{"copy_value_not_text", R"({"request":{"action":"copy","value":5,"seconds":30}})",
                    Expect::argumentError},
        RequestCase{"copy_repeated_value", R"({"request":{"action":"copy","value":"a","value":"b","seconds":30}})",
                    Expect::argumentError},
        RequestCase{"status_repeated_action", R"({"request":{"action":"status","action":"status"}})",
                    Expect::argumentError},
        // only copy and configure are closed to other members
        RequestCase{"status_extra", R"({"request":{"action":"status","seconds":"x"}})", Expect::accepted},
        RequestCase{"clear_extra", R"({"request":{"action":"clear","value":""}})", Expect::accepted},
        RequestCase{"status_extra_repeated", R"({"request":{"action":"status","x":1,"x":2}})",
                    Expect::argumentError},
        RequestCase{"action_capitalised", R"({"request":{"action":"Status"}})", Expect::argumentError},
        RequestCase{"action_unknown", R"({"request":{"action":"paste"}})", Expect::argumentError},
        RequestCase{"action_missing", R"({"request":{}})", Expect::argumentError},
        RequestCase{"request_missing", R"({})", Expect::argumentError},
        RequestCase{"request_not_object", R"({"request":"status"})", Expect::argumentError},
        RequestCase{"argument_extra", R"({"request":{"action":"status"},"other":1})", Expect::argumentError},
        RequestCase{"request_repeated", R"({"request":{"action":"copy"},"request":{"action":"status"}})",
                    Expect::argumentError},
        // caller check comes after decoding, before validation
        RequestCase{"foreign_status", R"({"request":{"action":"status"}})", Expect::callerError, false},
        RequestCase{"foreign_copy_45", copyOf("abc", "45"), Expect::callerError, false},
        RequestCase{"foreign_clear_selection", R"({"request":{"action":"clear-selection"}})", Expect::callerError,
                    false},
        RequestCase{"foreign_undecodable", R"({"request":{"action":"Status"}})", Expect::argumentError, false}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST(ClipboardCommand, ForeignOriginsAreRefused) {
  const auto parsed = parseJson(R"({"request":{"action":"status"}})");
  for (const char* url : {"https://example.com/", "asset://localhost/", "file:///tmp/x.html"}) {
    const auto reply = checkClipboardCall({"main", url}, parsed.value());
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), (Failure{ErrorCode::caller, "Only the bundled main window can use clipboard actions"})) << url;
  }
  // A caller whose address is unknown is refused as well.
  EXPECT_FALSE(checkClipboardCall({"main", std::nullopt}, parsed.value()).ok());
}

TEST(ClipboardCommand, CopyKeepsValueAndInterval) {
  const auto parsed = parseJson(R"({"request":{"action":"copy","value":"a\u0000b\u00e9","seconds":120}})");
  const auto checked = checkClipboardCall({"main", "kelvo://localhost/index.html"}, parsed.value());
  ASSERT_TRUE(checked.ok()) << checked.error();
  EXPECT_EQ(checked.value().action, ClipboardAction::copy);
  EXPECT_EQ(checked.value().value, std::string("a\0b\xC3\xA9", 5));
  // 120 differs from the 30 used in most of the table, so a fixed or default interval would be
  // noticed.
  EXPECT_EQ(checked.value().seconds, 120u);
}

}  // namespace
}  // namespace kelvo

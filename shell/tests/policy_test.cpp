/*
 * Checks that assemblePolicy adds script digests to the script-src directive of a content security
 * policy and leaves the rest of the text as it was. Each row gives a policy, the digests and the
 * exact header expected, so spacing and directive order are part of the contract.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "lib/policy.h"

namespace kelvo {
namespace {

struct PolicyCase {
  const char* policy;
  // Bare base64 text; the expected headers show the quotes and the sha256- prefix being added, so
  // "abc=" becomes 'sha256-abc='. The views point at string literals and so outlive the table.
  std::vector<std::string_view> digests;
  const char* header;
};

void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.policy << " + " << c.digests.size(); }

class PolicyTable : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(PolicyTable, AppendsScriptDigestsToScriptSrcOnly) {
  const PolicyCase& c = GetParam();
  EXPECT_EQ(assemblePolicy(c.policy, c.digests), c.header);
}

// New sources follow the existing ones in the order given. In the row with " ;frame-src" the
// digest goes before the space that precedes the semicolon, which keeps the original separator
// intact.
INSTANTIATE_TEST_SUITE_P(
    Policies, PolicyTable,
    ::testing::Values(
        PolicyCase{"default-src 'none'; script-src 'self'; style-src 'self'",
                   {"abc="},
                   "default-src 'none'; script-src 'self' 'sha256-abc='; style-src 'self'"},
        PolicyCase{"default-src 'none'; script-src 'self'; style-src 'self'",
                   {"abc=", "de/f+"},
                   "default-src 'none'; script-src 'self' 'sha256-abc=' 'sha256-de/f+'; style-src 'self'"},
        PolicyCase{"script-src 'self'", {"abc="}, "script-src 'self' 'sha256-abc='"},
        PolicyCase{"default-src 'none'; script-src 'self' ;frame-src 'none'",
                   {"abc="},
                   "default-src 'none'; script-src 'self' 'sha256-abc=' ;frame-src 'none'"},
        // script-src-elem is another directive; a policy without script-src gains nothing
        PolicyCase{"default-src 'none'; script-src-elem 'self'", {"abc="}, "default-src 'none'; script-src-elem 'self'"},
        PolicyCase{"default-src 'none'; script-src 'self'", {}, "default-src 'none'; script-src 'self'"}));

}  // namespace
}  // namespace kelvo

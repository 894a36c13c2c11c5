#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/file_names.h"

namespace kelvo {
namespace {

struct NameCase {
  std::string suggested;
  std::string proposed;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.suggested << '"'; }

class ProposedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedName, KeepsOnlyAPlainName) {
  EXPECT_EQ(proposedFileName(GetParam().suggested), GetParam().proposed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProposedName,
    ::testing::Values(
        NameCase{"kelvo-passwords-2025-03-03.kelvo", "kelvo-passwords-2025-03-03.kelvo"},
        NameCase{"Sicherung für Jörg.kelvo", "Sicherung für Jörg.kelvo"},
        // directory parts, in either convention, never steer the folder
        NameCase{"../../.config/autostart/x.desktop", "x.desktop"},
        NameCase{"/etc/passwd", "passwd"},
        NameCase{"..\\..\\evil.kelvo", "evil.kelvo"},
        NameCase{"folder/", "backup.kelvo"},
        // nothing hidden, nothing that vanishes on other file systems
        NameCase{".bashrc", "bashrc"},
        NameCase{"..", "backup.kelvo"},
        NameCase{"name.kelvo. . ", "name.kelvo"},
        NameCase{"", "backup.kelvo"},
        NameCase{"   ", "backup.kelvo"},
        // control characters (C0, DEL, C1) and broken UTF-8 are dropped
        NameCase{"a\nb\tc\x7f" "d.kelvo", "abcd.kelvo"},
        NameCase{"a\xc2\x85" "b.kelvo", "ab.kelvo"},
        NameCase{"a\xff\xc3(b\xed\xa0\x80.kelvo", "a(b.kelvo"},
        NameCase{std::string("a\0b.kelvo", 9), "ab.kelvo"}));

TEST(ProposedName, StopsAtTheFileSystemLimitWithoutSplittingACharacter) {
  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += "é";  // two bytes each
  const std::string proposed = proposedFileName(long_name + ".kelvo");
  EXPECT_EQ(proposed.size(), 254u);
  EXPECT_EQ(proposed, long_name.substr(0, 254));
}

struct AcceptCase {
  std::vector<std::string> accepted;
  std::vector<std::string> patterns;
  std::vector<std::string> mediaTypes;
};

class AcceptedFiles : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptedFiles, OffersWhatTheFieldTakes) {
  const FileFilterRule rule = acceptedFiles(GetParam().accepted);
  EXPECT_EQ(rule.patterns, GetParam().patterns);
  EXPECT_EQ(rule.mediaTypes, GetParam().mediaTypes);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AcceptedFiles,
    ::testing::Values(
        // the restore field, whether the engine reports the extension or not
        AcceptCase{{".kelvo", "application/json"}, {"*.kelvo", "*.json"}, {"application/json"}},
        AcceptCase{{"application/json"}, {"*.json", "*.kelvo"}, {"application/json"}},
        // the import field
        AcceptCase{{".json", "application/json"}, {"*.json", "*.kelvo"}, {"application/json"}},
        AcceptCase{{".KELVO", "Application/JSON"}, {"*.kelvo", "*.json"}, {"application/json"}},
        AcceptCase{{"text/plain"}, {}, {"text/plain"}},
        // no list, or nothing usable in it: every file
        AcceptCase{{}, {}, {}},
        AcceptCase{{"", ".", "./x", ".*"}, {}, {}}));

}  // namespace
}  // namespace kelvo

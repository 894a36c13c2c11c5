/*
 * Checks how adoptOriginDatabases moves databases from the earlier storage layout into the new
 * one, using real files in a temporary folder. Each case lists the files before and after as a map
 * from relative path to content; the fixture writes the first map, the test runs the adoption, and
 * the folder is read back and compared with the second. The adoption is then run again to show
 * that repeating it changes no outcome.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "lib/profile.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// What the earlier engine wrote as a storage folder's origin record.
std::string record(std::string_view host) {
  // Each part is a length byte, three zero bytes, a one and the text; the scheme and host pair
  // ends with a zero byte, and the whole is written twice. For "localhost" one round is 5 + 5 + 5
  // + 9 + 1 = 25 bytes, so the record has 50. The braces build the string from single characters,
  // which keeps the zero bytes.
  std::string text;
  for (int i = 0; i < 2; ++i) {
    for (std::string_view part : {std::string_view("kelvo"), host}) {
      text += std::string{static_cast<char>(part.size()), 0, 0, 0, 1};
      text += part;
    }
    text.push_back('\0');
  }
  return text;
}

const std::string ours = record("localhost");
const std::string theirs = record("example");
constexpr const char* oldDb = "storage/H1/H1/IndexedDB/DBHASH/IndexedDB.sqlite3";
// The DBHASH folder keeps its name in the move; only the path above it changes.
constexpr const char* newDb = "databases/indexeddb/v1/kelvo_localhost_0/DBHASH/IndexedDB.sqlite3";

using Files = std::map<std::string, std::string>;

struct AdoptCase {
  const char* name;
  Files before;
  // Counts databases, not files: earlier_vault moves a database and its -wal file and expects 1.
  int moved;  // -1: refused
  Files after;
};

void PrintTo(const AdoptCase& c, std::ostream* os) { *os << c.name; }

class ProfileAdoption : public ::testing::TestWithParam<AdoptCase> {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kelvo-profile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const Files& files) {
    for (const auto& [path, content] : files) {
      fs::create_directories((root_ / path).parent_path());
      // The temporary stream is closed at the end of the statement, so the content is on disk
      // before the adoption looks at it.
      std::ofstream(root_ / path, std::ios::binary) << content;
    }
  }
  // Lists regular files only, so empty folders left behind by a move do not affect the comparison.
  Files read() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), root_).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  fs::path root_;
};

TEST_P(ProfileAdoption, MovesOnlyThisOriginsDatabasesIntoAnEmptyPlace) {
  const AdoptCase& c = GetParam();
  write(c.before);
  const auto result = adoptOriginDatabases(root_, "kelvo", "localhost");
  if (c.moved < 0) {
    EXPECT_FALSE(result.ok());
  } else {
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), c.moved);
  }
  // Also checked after a refusal, where the after map equals the before map: a refused adoption
  // must leave the files where they were.
  EXPECT_EQ(read(), c.after);
  // A second start finds nothing more to do.
  const auto again = adoptOriginDatabases(root_, "kelvo", "localhost");
  // A repeated run must move 0 databases; failing again is accepted only for a case that was
  // refused the first time.
  EXPECT_TRUE(again.ok() ? again.value() == 0 : c.moved < 0);
}

// A database is taken only when both folder levels have the same name, as in H1/H1, and the record
// is complete: one byte short and nothing moves. An existing target wins, so "newer" stays. Two
// matching sources are refused rather than one being picked. The case names become test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileAdoption,
    ::testing::Values(
        AdoptCase{"earlier_vault",
                  {{"storage/H1/H1/origin", ours}, {oldDb, "vault"}, {"storage/H1/H1/IndexedDB/DBHASH/IndexedDB.sqlite3-wal", "wal"}},
                  1,
                  {{"storage/H1/H1/origin", ours}, {newDb, "vault"},
                   {"databases/indexeddb/v1/kelvo_localhost_0/DBHASH/IndexedDB.sqlite3-wal", "wal"}}},
        AdoptCase{"fresh_profile", {}, 0, {}},
        AdoptCase{"already_in_place",
                  {{"storage/H1/H1/origin", ours}, {oldDb, "older"}, {newDb, "newer"}},
                  0,
                  {{"storage/H1/H1/origin", ours}, {oldDb, "older"}, {newDb, "newer"}}},
        AdoptCase{"another_origin",
                  {{"storage/H1/H1/origin", theirs}, {oldDb, "theirs"}},
                  0,
                  {{"storage/H1/H1/origin", theirs}, {oldDb, "theirs"}}},
        AdoptCase{"embedded_in_another_page",
                  {{"storage/H0/H1/origin", ours}, {"storage/H0/H1/IndexedDB/DBHASH/IndexedDB.sqlite3", "framed"}},
                  0,
                  {{"storage/H0/H1/origin", ours}, {"storage/H0/H1/IndexedDB/DBHASH/IndexedDB.sqlite3", "framed"}}},
        AdoptCase{"truncated_record",
                  {{"storage/H1/H1/origin", ours.substr(0, ours.size() - 1)}, {oldDb, "vault"}},
                  0,
                  {{"storage/H1/H1/origin", ours.substr(0, ours.size() - 1)}, {oldDb, "vault"}}},
        AdoptCase{"two_candidates",
                  {{"storage/H1/H1/origin", ours}, {oldDb, "one"},
                   {"storage/H2/H2/origin", ours}, {"storage/H2/H2/IndexedDB/DBHASH/IndexedDB.sqlite3", "two"}},
                  -1,
                  {{"storage/H1/H1/origin", ours}, {oldDb, "one"},
                   {"storage/H2/H2/origin", ours}, {"storage/H2/H2/IndexedDB/DBHASH/IndexedDB.sqlite3", "two"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo

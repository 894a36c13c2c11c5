/*
 * Runs makePrivateFolder on real folders below a fresh temporary directory and compares the
 * permission bits it leaves, then feeds RestartBudget lists of end times. The folder tests depend
 * on the umask, which belongs to the whole process, so the fixture fixes it before each test and
 * puts the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "lib/private_folder.h"
#include "lib/restart_budget.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Uses lstat so that a link reports its own mode and not its target's. The mask 07777 drops the
// file type and keeps the permission, setuid, setgid and sticky bits.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kelvo-private-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::permissions(root_, fs::perms(0755));
    previousMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(previousMask_);
    fs::remove_all(root_);
  }

  fs::path make(const std::string& relative, mode_t mode, bool folder = false) {
    const fs::path path = root_ / relative;
    fs::create_directories(folder ? path : path.parent_path());
    if (!folder) std::ofstream(path) << "x";
    // The mode is set by chmod because the umask does not apply to it, whereas it would trim the
    // mode of a newly created file.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }

  fs::path root_;
  mode_t previousMask_ = 0;
};

TEST_F(PrivateFolder, CreatesMissingFoldersForTheOwnerOnly) {
  const fs::path profile = root_ / "data" / "com.example";
  ASSERT_TRUE(makePrivateFolder(profile).ok());
  // The parent created on the way must be private too; a plain mkdir with mode 0777 under this
  // mask would give 0755.
  EXPECT_EQ(modeOf(root_ / "data"), 0700u);
  EXPECT_EQ(modeOf(profile), 0700u);
  // umask returns the mask that was in force, so setting 022 again also reads what the call left
  // behind.
  EXPECT_EQ(::umask(022), 022u) << "the process mask must be left as it was";
}

TEST_F(PrivateFolder, TightensAnExistingProfileAndNothingOutsideIt) {
  const fs::path profile = make("profile", 0755, true);
  // The entries run in order: the database file comes first and creates its parent folders, then
  // the next entry sets the mode of one of them. Files lose the group and other bits and keep the
  // owner's, so 0444 becomes 0400 and 0775 becomes 0700. Folders end at 0700 even if the owner
  // lacked write access, as with 0500.
  const std::map<fs::path, std::pair<mode_t, mode_t>> cases = {
      // path: mode before → mode after
      {make("profile/databases/indexeddb/v1/db/IndexedDB.sqlite3", 0644), {0644, 0600}},
      {make("profile/databases/indexeddb", 0755, true), {0755, 0700}},
      {make("profile/read-only", 0444), {0444, 0400}},
      {make("profile/script", 0775), {0775, 0700}},
      {make("profile/locked-folder", 0500, true), {0500, 0700}},
      {make("profile/already", 0600), {0600, 0600}},
      {make("outside/secret", 0644), {0644, 0644}},
      {make("outside", 0755, true), {0755, 0755}},
  };
  // Links out of the profile are left alone, and so is what they point at.
  fs::create_symlink(root_ / "outside", profile / "linked-folder");
  fs::create_symlink(root_ / "outside" / "secret", profile / "linked-file");

  ASSERT_TRUE(makePrivateFolder(profile).ok());
  EXPECT_EQ(modeOf(profile), 0700u);
  for (const auto& [path, modes] : cases) EXPECT_EQ(modeOf(path), modes.second) << path;
  EXPECT_TRUE(fs::is_symlink(profile / "linked-folder"));
}

TEST_F(PrivateFolder, RefusesAFileWhereTheFolderBelongs) {
  make("profile", 0644);
  EXPECT_FALSE(makePrivateFolder(root_ / "profile").ok());
  EXPECT_EQ(modeOf(root_ / "profile"), 0644u);
}

struct BudgetCase {
  const char* name;
  std::vector<std::int64_t> ends;  // seconds
  std::vector<bool> allowed;
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class Budget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budget, RecoversOnlyWhenTheLastEndIsLongEnoughAgo) {
  // The window is 60 seconds in microseconds, the unit the ends are converted to below.
  RestartBudget budget(60'000'000);
  std::vector<bool> allowed;
  for (std::int64_t at : GetParam().ends) allowed.push_back(budget.allowRestart(at * 1'000'000));
  EXPECT_EQ(allowed, GetParam().allowed);
}

// A gap equal to the window is enough: 65 - 5 = 60 is allowed, while 30 - 5 = 25 is not. The
// number of earlier restarts doesn't matter, as four ends 100 seconds apart all pass.
INSTANTIATE_TEST_SUITE_P(Ends, Budget, ::testing::Values(
    BudgetCase{"the first end", {5}, {true}},
    BudgetCase{"a second soon after", {5, 30}, {true, false}},
    BudgetCase{"exactly the window apart", {5, 65}, {true, true}},
    BudgetCase{"far apart each time", {0, 100, 200, 300}, {true, true, true, true}},
    BudgetCase{"a quiet spell, then two close together", {0, 100, 110}, {true, true, false}}));

}  // namespace
}  // namespace kelvo

/*
 * Drives ClipboardKeeper against an in-memory clipboard and a clock moved by hand, so timed
 * clearing is checked without a desktop or real waiting. Requests enter through perform, and their
 * effects are read back from the fake surface and from the keeper's armed and owned. Time passes
 * in FakeClock::advance, which calls the keeper's wake directly, and a foreign copy arrives
 * through takenBy, which calls ownershipLost. Surface, clock and keeper belong to the fixture, so
 * each test starts with nothing copied.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clipboard/clipboard_keeper.h"

namespace kelvo {
namespace {

// The clipboard as other programs see it, and who put it there.
struct FakeSurface : ClipboardSurface {
  std::string held;
  bool ours = false;
  // While set, own fails before it touches held or ours, so the earlier value stays on the
  // clipboard.
  bool refuse = false;
  int selectionClears = 0;
  bool own(std::string_view value) override {
    if (refuse) return false;
    held = value;
    ours = true;
    return true;
  }
  // Leaves ours true, which lets a test tell a value replaced by empty text from a clipboard that
  // was given up.
  void ownEmpty() override {
    held.clear();
    ours = true;
  }
  void clearSelection() override { ++selectionClears; }
  // Another program copies; the keeper hears of it as GTK would tell it.
  void takenBy(const std::string& text, ClipboardKeeper& keeper) {
    held = text;
    ours = false;
    keeper.ownershipLost();
  }
};

struct FakeClock : ClipboardClock {
  std::int64_t now = 1'000'000;
  // Absolute time of the one pending wake; a later wakeAfter overwrites it.
  std::optional<std::int64_t> wakeAt;
  std::int64_t nowMilliseconds() override { return now; }
  void wakeAfter(std::int64_t milliseconds) override { wakeAt = now + milliseconds; }
  void cancelWake() override { wakeAt.reset(); }
  // Moves time on, waking the keeper once its deadline passes.
  void advance(std::int64_t milliseconds, ClipboardKeeper& keeper) {
    now += milliseconds;
    // The deadline is dropped before wake runs, so a wake the keeper schedules from inside that
    // call is kept. One advance wakes at most once, with now already at the end of the step.
    if (wakeAt && *wakeAt <= now) {
      wakeAt.reset();
      keeper.wake();
    }
  }
};

class Keeper : public ::testing::Test {
 protected:
  FakeSurface surface;
  FakeClock clock;
  // Declared after surface and clock because it is built from them, and members are constructed in
  // this order.
  ClipboardKeeper keeper{surface, clock};

  Result<std::string> copy(const std::string& value, std::uint32_t seconds) {
    return keeper.perform({ClipboardAction::copy, value, seconds});
  }
  Result<std::string> configure(std::uint32_t seconds) {
    return keeper.perform({ClipboardAction::configure, {}, seconds});
  }
  std::string clear() {
    const auto reply = keeper.perform({ClipboardAction::clear, {}, 0});
    EXPECT_TRUE(reply.ok());
    return reply.value();
  }
};

// Replies are compared as exact text, so member order and spacing count too.
constexpr const char* clearedReply = R"({"native":true,"cleared":true})";
constexpr const char* plainReply = R"({"native":true,"cleared":false})";

TEST_F(Keeper, TimedClearReplacesTheValueByAnEmptyTextOfItsOwn) {
  ASSERT_EQ(copy("kelvo-secret", 30).value(), plainReply);
  EXPECT_EQ(surface.held, "kelvo-secret");
  EXPECT_TRUE(keeper.armed());
  clock.advance(29'999, keeper);
  // 29,999 ms have passed and the value must still be there; the next single millisecond completes
  // the 30 seconds.
  EXPECT_EQ(surface.held, "kelvo-secret");
  clock.advance(1, keeper);
  EXPECT_EQ(surface.held, "");
  EXPECT_TRUE(surface.ours) << "released rather than replaced";
  EXPECT_FALSE(keeper.owned());
  EXPECT_EQ(clear(), plainReply) << "nothing owned any more";
}

TEST_F(Keeper, ForeignTextEndsOwnershipAndIsKept) {
  copy("kelvo-secret", 10);
  clock.advance(4'000, keeper);
  surface.takenBy("another program's text", keeper);
  EXPECT_FALSE(keeper.armed());
  // The clock reaches 64,000 ms, well past the 10,000 ms deadline of the lost copy, so a wake
  // still acting on it would show as a changed foreign text.
  clock.advance(60'000, keeper);
  EXPECT_EQ(clear(), plainReply);
  EXPECT_EQ(surface.held, "another program's text");
  EXPECT_FALSE(surface.ours);
}

TEST_F(Keeper, ClearSaysWhetherItRemovedTheProgramsValue) {
  EXPECT_EQ(clear(), plainReply);
  copy("kelvo-secret", 0);
  EXPECT_FALSE(keeper.armed()) << "0 never clears by itself";
  EXPECT_EQ(clear(), clearedReply);
  EXPECT_EQ(surface.held, "");
  EXPECT_EQ(clear(), plainReply);
}

TEST_F(Keeper, ConfigureCountsTheNewIntervalFromTheCopy) {
  // Copied with 30 seconds; 20 seconds later the interval changes.
  struct Case {
    std::uint32_t changedTo;
    std::int64_t clearedAt;  // milliseconds after the copy; 0: not by itself
  };
  for (const Case c : {Case{10, 20'000}, Case{60, 60'000}, Case{300, 300'000}, Case{0, 0}}) {
    SCOPED_TRACE(c.changedTo);
    // The cases share one keeper and a clock that is not set back, so times are taken relative to
    // this copy.
    const std::int64_t copiedAt = clock.now;
    copy("kelvo-secret", 30);
    clock.advance(20'000, keeper);
    ASSERT_TRUE(configure(c.changedTo).ok());
    if (c.clearedAt == 20'000) {
      EXPECT_EQ(surface.held, "") << "a deadline already passed clears at once";
      continue;
    }
    const std::int64_t until = c.clearedAt ? c.clearedAt : 3'600'000;
    // For a change to 60 seconds this step is 60,000 - 1 - 20,000 = 39,999 ms, which stops one
    // millisecond short of the deadline.
    clock.advance(copiedAt + until - 1 - clock.now, keeper);
    EXPECT_EQ(surface.held, "kelvo-secret");
    clock.advance(1, keeper);
    if (c.clearedAt) {
      EXPECT_EQ(surface.held, "");
    } else {
      EXPECT_TRUE(keeper.owned()) << "off keeps it owned, so a clear or a lock still removes it";
      EXPECT_EQ(clear(), clearedReply);
    }
  }
}

TEST_F(Keeper, ANewCopyRestartsTheIntervalAndReplacesTheOldDeadline) {
  copy("first", 30);
  clock.advance(20'000, keeper);
  copy("second", 30);
  // Now 35,000 ms after the first copy, past its 30,000 ms deadline, but just 15,000 ms after the
  // second, which is due at 50,000 ms.
  clock.advance(15'000, keeper);
  EXPECT_EQ(surface.held, "second") << "the first copy's deadline cleared the second";
  clock.advance(15'000, keeper);
  EXPECT_EQ(surface.held, "");
}

TEST_F(Keeper, ARefusedCopyKeepsTheEarlierValueAndItsDeadline) {
  copy("first", 30);
  clock.advance(10'000, keeper);
  surface.refuse = true;
  const auto refused = copy("second", 300);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (Failure{ErrorCode::host, "The system clipboard refused the copy"}));
  EXPECT_EQ(surface.held, "first");
  // 10,000 + 20,000 ms completes the first copy's 30 seconds; the 300 seconds of the refused
  // request must not have replaced them.
  clock.advance(20'000, keeper);
  EXPECT_EQ(surface.held, "");
}

TEST_F(Keeper, StatusAndSelectionTouchNoValue) {
  copy("kelvo-secret", 30);
  EXPECT_EQ(keeper.perform({ClipboardAction::status, {}, 0}).value(), plainReply);
  EXPECT_EQ(keeper.perform({ClipboardAction::clearSelection, {}, 0}).value(), plainReply);
  EXPECT_EQ(surface.selectionClears, 1);
  EXPECT_EQ(surface.held, "kelvo-secret");
  EXPECT_TRUE(keeper.armed());
}

}  // namespace
}  // namespace kelvo

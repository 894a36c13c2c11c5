/*
 * Checks that guarded returns a callback's result, and that an exception ends there as a fallback
 * value and one warning. The Guard fixture installs a GLib log handler around each test; it
 * collects warnings in reported, which the tests then read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/gtk/callback_guard.h"

namespace kelvo::gtk {
namespace {

// Global because record is a plain C callback without captures. SetUp empties it, so no test sees
// another's messages.
std::vector<std::string> reported;

void record(const gchar*, GLogLevelFlags, const gchar* message, gpointer) { reported.emplace_back(message); }

class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    reported.clear();
    handler_ = g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, record, nullptr);
  }
  // Removes the handler by the id from SetUp, so handlers do not pile up across tests.
  void TearDown() override { g_log_remove_handler(nullptr, handler_); }

 private:
  guint handler_ = 0;
};

TEST_F(Guard, PassesAValueThrough) {
  // With a fallback argument the callback's value comes back; without one, the result only says
  // whether the callback completed.
  EXPECT_EQ(guarded("the test", 0, [] { return 7; }), 7);
  EXPECT_TRUE(guarded("the test", [] {}));
  EXPECT_TRUE(reported.empty());
}

// Nothing thrown may unwind into the C caller; the callback answers its fallback instead.
TEST_F(Guard, StopsAnExceptionAndReportsTheCallbackOnly) {
  // The exception's text must not reach the log: the messages below are compared whole and name
  // just the callback.
  const auto fails = []() -> int { throw std::runtime_error("secret value"); };
  EXPECT_EQ(guarded("the test callback", -1, fails), -1);
  // An int is thrown because it does not derive from std::exception, so a guard that caught only
  // that type would let it through.
  EXPECT_FALSE(guarded("the test callback", [] { throw 3; }));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], "the test callback failed unexpectedly");
  EXPECT_EQ(reported[1], "the test callback failed unexpectedly");
}

}  // namespace
}  // namespace kelvo::gtk

/*
 * Drives WindowWatch with a fake clock and a fake window port, advancing time in poll steps. The
 * tests check when the port is first asked, the order the plan is applied in, the silent give-up,
 * and that an empty plan arms no timer.
 */
#include "launcher/platform/window_watch.h"

#include <gtest/gtest.h>

#include "launcher/testkit/fake_clock.h"
#include "launcher/testkit/fake_ports.h"

namespace pegrl32 {
namespace {

TEST(WindowWatch, AppliesEverySettingOnceInOrderWhenTheWindowAppears) {
  testkit::FakeWindowPort windows;
  testkit::FakeClock clock;
  WindowWatch watch(windows, clock);
  // The assertions below show the fake reporting window 7 for pid 100 only on its third lookup:
  // nothing after two polls, everything after the third.
  windows.addWindow(7, 100, /*appearsAfter=*/3);
  WatchPlan plan;
  plan.startState = 2;
  plan.rect = QRect(10, 20, 300, 200);
  plan.hide = true;
  plan.onTop = true;
  std::vector<WindowId> found;
  watch.watch(100, plan, [&](WindowId w) { found.push_back(w); });
  EXPECT_EQ(windows.findCalls(), 0);  // nothing looks before the program had time
  clock.advance(2 * WindowWatch::kPollMs);
  EXPECT_TRUE(windows.log().empty());
  clock.advance(WindowWatch::kPollMs);
  EXPECT_EQ(windows.findCalls(), 3);
  EXPECT_EQ(windows.log(),
            (std::vector<std::string>{"iconify 7", "move 10,20 300x200 7", "hide 7", "above 7"}));
  EXPECT_EQ(found, std::vector<WindowId>{7});
  // Going far past the give-up time shows no timer was left behind: the log stays at four entries
  // and no job remains.
  clock.advance(20'000);
  EXPECT_EQ(windows.log().size(), 4u);
  EXPECT_EQ(watch.active(), 0u);
}

TEST(WindowWatch, GivesUpSilently) {
  testkit::FakeWindowPort windows;
  testkit::FakeClock clock;
  WindowWatch watch(windows, clock);
  WatchPlan plan;
  plan.startState = 3;
  bool found = false;
  watch.watch(100, plan, [&](WindowId) { found = true; });
  clock.advance(WindowWatch::kGiveUpMs + 1000);
  EXPECT_FALSE(found);
  EXPECT_EQ(watch.active(), 0u);
  EXPECT_EQ(clock.pending(), 0u);
  // The bound is 10000 / 150 + 1, which integer division makes 66 + 1 = 67 lookups at most.
  EXPECT_LE(windows.findCalls(), WindowWatch::kGiveUpMs / WindowWatch::kPollMs + 1);
}

TEST(WindowWatch, NothingToDoNeedsNoWatch) {
  testkit::FakeWindowPort windows;
  testkit::FakeClock clock;
  WindowWatch watch(windows, clock);
  watch.watch(100, WatchPlan{});
  EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace
}  // namespace pegrl32

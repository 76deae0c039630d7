/*
 * Checks a VirtualClock's carry into the next day, its monotonic count, its deadlines and the
 * removal of its listener, and that Today and ClockNow follow the installed clock and then fall
 * back to the system clock.
 */
#include "platform/runtime/clock.h"

#include <gtest/gtest.h>

#include "platform/runtime/date_time.h"

namespace runtime {
namespace {

TEST(ClockTest, VirtualClockCarriesIntoTheNextDay) {
  VirtualClock clock({72687, 8640000 - 50});  // 1 January 2000, 23:59:59.49
  int told = 0;
  clock.SetAdvanceListener([&] { ++told; });
  clock.Advance(100);
  EXPECT_EQ(clock.Now().day, 72688);
  EXPECT_EQ(clock.Now().clock, 50);  // 00:00:00.49
  EXPECT_EQ(clock.MonotonicHundredths(), 100);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(clock.RealTimeUntil(100), std::chrono::nanoseconds(0));
  // One hundredth past the count can only be reached by an Advance, so there is no real-time
  // bound.
  EXPECT_FALSE(clock.RealTimeUntil(101));
  clock.SetAdvanceListener(nullptr);
  clock.Advance(1);
  EXPECT_EQ(told, 1);
}

TEST(ClockTest, TodayAndClockReadTheInstalledClock) {
  VirtualClock clock({72746, 1});
  InstallClock(&clock);
  EXPECT_EQ(Today(), 72746);
  EXPECT_EQ(ClockNow(), 1);
  InstallClock(nullptr);
  // The system clock: some day after 2020 and a valid time.
  EXPECT_GT(Today(), *DayNumber({2020, 1, 1}));
  EXPECT_GE(ClockNow(), 1);
  EXPECT_LE(ClockNow(), kHundredthsPerDay);
}

}  // namespace
}  // namespace runtime

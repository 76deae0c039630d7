/*
 * Checks day numbers both ways around day 0 and across the 1900 and 2000 leap rules. It also
 * checks that impossible dates are refused, and that clock values at midnight, 12:30 and the last
 * hundredth convert both ways.
 */
#include "platform/runtime/date_time.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(DateTimeTest, DayNumbersBothWays) {
  struct Case {
    std::int64_t day;
    CivilDate date;
  };
  const Case cases[] = {
      {0, {1800, 12, 28}},    {4, {1801, 1, 1}},      {36220, {1900, 2, 27}},
      {36221, {1900, 2, 28}}, {36222, {1900, 3, 1}},   // 1900 is no leap year
      {72687, {2000, 1, 1}},  {72746, {2000, 2, 29}},  // 2000 is one
      {72747, {2000, 3, 1}},  {-1, {1800, 12, 27}},
  };
  for (const Case& c : cases) {
    // Each case is checked in both directions, so a mistake in either conversion fails the test.
    EXPECT_EQ(DateOfDay(c.day), c.date) << c.day;
    EXPECT_EQ(DayNumber(c.date), c.day) << c.day;
  }
}

TEST(DateTimeTest, ImpossibleDatesHaveNoDayNumber) {
  // Each entry breaks one check: the month range, the day range, or the length of the month,
  // including February in a century year.
  const CivilDate bad[] = {{1900, 2, 29}, {2001, 2, 29}, {2000, 2, 30}, {2000, 4, 31},
                           {2000, 13, 1}, {2000, 0, 1},  {2000, 1, 0}};
  for (const CivilDate& d : bad)
    EXPECT_FALSE(DayNumber(d)) << d.year << "-" << d.month << "-" << d.day;
}

TEST(DateTimeTest, ClockValuesAreHundredthsPlusOne) {
  EXPECT_EQ(ClockValue({0, 0, 0, 0}), 1);
  EXPECT_EQ(ClockValue({23, 59, 59, 99}), 8640000);
  // 12:30 is (12 * 60 + 30) * 60 * 100 = 4500000 hundredths, plus 1.
  EXPECT_EQ(ClockValue({12, 30, 0, 0}), 4500001);
  EXPECT_EQ(TimeOfClock(1), (TimeOfDay{0, 0, 0, 0}));
  EXPECT_EQ(TimeOfClock(8640000), (TimeOfDay{23, 59, 59, 99}));
  EXPECT_EQ(TimeOfClock(4500001), (TimeOfDay{12, 30, 0, 0}));
  EXPECT_FALSE(ClockValue({24, 0, 0, 0}));
  EXPECT_FALSE(ClockValue({10, 60, 0, 0}));
}

}  // namespace
}  // namespace runtime

#pragma once
// Dates are day numbers with 28 December 1800 as day 0 (so 1 January 1801
// is day 4); times are hundredths of a second since midnight plus 1, so
// midnight is 1 and 23:59:59.99 is 8640000. 0 means "no date" / "no time".

#include <cstdint>
#include <optional>

namespace runtime {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct TimeOfDay {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  int hundredth = 0;
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

inline constexpr std::int64_t kHundredthsPerDay = 8640000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The day number of a date of the proleptic Gregorian calendar, or nullopt
// when no such date exists (30 February, month 13).
std::optional<std::int64_t> DayNumber(const CivilDate& date);
// The date of a day number (any value; negative ones lie before day 0).
CivilDate DateOfDay(std::int64_t day);

// Hundredths since midnight plus 1, or nullopt for an impossible time.
std::optional<std::int64_t> ClockValue(const TimeOfDay& time);
// The time of a clock value in 1..8640000; others are taken modulo a day.
TimeOfDay TimeOfClock(std::int64_t clock_value);

}  // namespace runtime

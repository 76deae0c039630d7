/*
 * Converts between calendar dates and day numbers counted from 28 December 1800, and between times
 * of day and clock values. DayNumber and DateOfDay go through days-since-1970 helpers and then
 * shift by kDayZero. Only the functions that go from a date or time to a number check their input;
 * DateOfDay and TimeOfClock accept any value.
 */
#include "platform/runtime/date_time.h"

namespace runtime {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's
// algorithm; exact for every year).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // each computed year.
  y -= m <= 2;
  // Floor division, so years before 0 still land in the right 400-year era of 146097 days.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The day within a year that starts on 1 March. For 1 March, m is 3 and the term is (0 + 2) / 5
  // = 0, so doy is 0.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{static_cast<int>(y + (m <= 2)), m, d};
}

// Computed once at static initialization; every conversion subtracts or adds it.
const std::int64_t kDayZero = DaysFromCivil(1800, 12, 28);

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<std::int64_t> DayNumber(const CivilDate& date) {
  if (date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
  return DaysFromCivil(date.year, date.month, date.day) - kDayZero;
}

CivilDate DateOfDay(std::int64_t day) { return CivilFromDays(day + kDayZero); }

std::optional<std::int64_t> ClockValue(const TimeOfDay& t) {
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59 ||
      t.hundredth < 0 || t.hundredth > 99) {
    return std::nullopt;
  }
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 100 + t.hundredth + 1;
}

TimeOfDay TimeOfClock(std::int64_t clock_value) {
  // A negative remainder is folded back into the day, so TimeOfClock(0) gives h = -1 + 8640000,
  // which is 23:59:59.99.
  std::int64_t h = (clock_value - 1) % kHundredthsPerDay;
  if (h < 0) h += kHundredthsPerDay;
  TimeOfDay t;
  t.hundredth = static_cast<int>(h % 100);
  h /= 100;
  t.second = static_cast<int>(h % 60);
  h /= 60;
  t.minute = static_cast<int>(h % 60);
  t.hour = static_cast<int>(h / 60);
  return t;
}

}  // namespace runtime

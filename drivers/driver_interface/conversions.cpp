/*
 * Converts between decimal text and integers and compares texts in collating order. The record
 * conversions for the OEM attribute leave the record unchanged.
 */
#include "drivers/driver_interface/conversions.h"

#include <charconv>
#include <limits>

#include "os/chartable.h"

namespace di {

std::int64_t DecimalToInt64(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate as a negative number, whose range is the larger one.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Once the value is saturated, the remaining digits are consumed but ignored.
    if (saturated) continue;
    // Tests for overflow before multiplying: value*10-digit must not fall below kMin. For value
    // -922337203685477580, digit 8 lands exactly on kMin. Digit 9 has the bound
    // -922337203685477579, which value is below, so the result saturates.
    if (value < (kMin + digit) / 10) {
      saturated = true;
      value = kMin;
      continue;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // kMin has no positive counterpart. A positive text that reached it, either exactly
  // 9223372036854775808 or saturated, gives the maximum.
  if (value == kMin) return std::numeric_limits<std::int64_t>::max();
  return -value;
}

std::int32_t DecimalToInt32(std::string_view text) {
  const std::int64_t v = DecimalToInt64(text);
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::string Int64ToDecimal(std::int64_t value) {
  char buf[24];
  // 24 bytes hold the longest result, 20 characters for either type, so to_chars cannot run out of
  // room here.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

std::string UInt64ToDecimal(std::uint64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

int CompareCollated(std::string_view a, std::string_view b) { return os::CompareBlankPadded(a, b); }

void ConvertRecordOemToAnsi(const FileBlock& /*file*/, char* /*record*/) {}
void ConvertRecordAnsiToOem(const FileBlock& /*file*/, char* /*record*/) {}

}  // namespace di

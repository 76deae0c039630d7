/*
 * Table-driven checks of the decimal parser: blank skipping, the sign, stopping at the first
 * non-digit, and saturation at both limits. Also checks formatting of the extremes and the
 * blank-padded collated comparison.
 */
#include "drivers/driver_interface/conversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace di {
namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

TEST(ConversionsTest, DecimalToInt64) {
  struct Case {
    const char* text;
    std::int64_t expected;
  };
  // A tab is not skipped the way a blank is. A sign followed by a blank gives 0, because no digit
  // follows the sign.
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"   42", 42},
      {"-17x", -17},
      {"+5", 5},
      {"12 34", 12},
      {"- 5", 0},
      {"abc", 0},
      {"\t5", 0},
      {"007", 7},
      {"9223372036854775807", kMax64},
      {"9223372036854775808", kMax64},
      {"99999999999999999999999", kMax64},
      {"-9223372036854775808", kMin64},
      {"-9223372036854775809", kMin64},
      {"-99999999999999999999999", kMin64},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalToInt64(c.text), c.expected) << '"' << c.text << '"';
}

// Values beyond the 32-bit range clamp instead of wrapping, and blanks may come before the sign.
TEST(ConversionsTest, DecimalToInt32Saturates) {
  EXPECT_EQ(DecimalToInt32("2147483647"), 2147483647);
  EXPECT_EQ(DecimalToInt32("2147483648"), 2147483647);
  EXPECT_EQ(DecimalToInt32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(DecimalToInt32("-2147483649"), -2147483647 - 1);
  EXPECT_EQ(DecimalToInt32(" -100"), -100);
}

// The extremes are the longest texts each formatter can produce.
TEST(ConversionsTest, IntegersToDecimal) {
  EXPECT_EQ(Int64ToDecimal(0), "0");
  EXPECT_EQ(Int64ToDecimal(-42), "-42");
  EXPECT_EQ(Int64ToDecimal(kMin64), "-9223372036854775808");
  EXPECT_EQ(Int64ToDecimal(kMax64), "9223372036854775807");
  EXPECT_EQ(UInt64ToDecimal(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

// Trailing blanks count as padding, so texts that differ only in them compare equal. Letter case
// is significant.
TEST(ConversionsTest, CompareCollatedPadsWithBlanks) {
  EXPECT_EQ(CompareCollated("REGISTER", "REGISTER  "), 0);
  EXPECT_NE(CompareCollated("REGISTER", "register"), 0);
  EXPECT_EQ(CompareCollated("", "   "), 0);
  EXPECT_LT(CompareCollated("A", "B"), 0);
  EXPECT_GT(CompareCollated("AB", "A"), 0);
  EXPECT_LT(CompareCollated("A\x01", "A"), 0);  // below the blank the padding stands for
}

}  // namespace
}  // namespace di

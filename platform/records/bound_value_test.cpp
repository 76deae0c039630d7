#include "platform/records/bound_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace records {
namespace {

// A value's text written over a scratch text that held a longer one is the
// text AsText makes: whole numbers without a fraction, others with up to
// fifteen digits, text as it is.
TEST(FilterValueTest, TextWrittenInPlaceIsTheValuesText) {
  struct Case {
    FilterValue value;
    std::string text;
  };
  const Case cases[] = {
      {FilterValue::Number(0), "0"},
      {FilterValue::Number(7), "7"},
      {FilterValue::Number(-42), "-42"},
      {FilterValue::Number(4294967295.0), "4294967295"},
      {FilterValue::Number(999999999999999999.0), "1e+18"},
      {FilterValue::Number(-123456789012345.0), "-123456789012345"},
      {FilterValue::Number(2.5), "2.5"},
      {FilterValue::Number(-0.125), "-0.125"},
      {FilterValue::Number(std::numeric_limits<double>::infinity()), "inf"},
      {FilterValue::Text("Alpha  "), "Alpha  "},
      {FilterValue::Text(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string scratch(40, 'x');
    c.value.AsTextInto(scratch);
    EXPECT_EQ(scratch, c.text);
    EXPECT_EQ(c.value.AsText(), c.text);
  }
}

}  // namespace
}  // namespace records

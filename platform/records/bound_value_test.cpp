#include "platform/records/bound_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "drivers/driver_interface/type_codes.h"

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

// A value read as text straight into a scratch text is the text of the
// value Read makes, for every type a record holds: the whole numbers that
// are written from their bytes, and the rest.
TEST(BoundValueTest, TextReadInPlaceIsTheTextOfTheValueRead) {
  using namespace std::string_literals;
  struct Case {
    std::uint8_t type;
    std::string bytes;
    std::uint8_t places = 0;
    std::string text;
  };
  auto little = [](auto n) {
    std::string b(sizeof n, '\0');
    std::memcpy(b.data(), &n, sizeof n);
    return b;
  };
  const Case cases[] = {
      {di::TypeByte, "\xff"s, 0, "255"},
      {di::TypeShort, little(std::int16_t{-32768}), 0, "-32768"},
      {di::TypeUShort, little(std::uint16_t{65535}), 0, "65535"},
      {di::TypeLong, little(std::int32_t{-2147483647 - 1}), 0, "-2147483648"},
      {di::TypeULong, little(std::uint32_t{4294967295u}), 0, "4294967295"},
      {di::TypeSReal, little(2.5f), 0, "2.5"},
      {di::TypeReal, little(-7.0), 0, "-7"},
      // DECIMAL: the first byte's high half is the sign.
      {di::TypeDecimal, "\x00\x07"s, 0, "7"},
      {di::TypeDecimal, "\x01\x23"s, 0, "123"},
      {di::TypeDecimal, "\x10\x42"s, 0, "-42"},
      {di::TypeDecimal, "\x10\x00"s, 0, "0"},  // a negative zero
      {di::TypeDecimal, "\x09"s, 0, "9"},
      {di::TypeDecimal, "\x0f\xff"s, 0, "1665"},  // nibbles above 9 count as they are
      {di::TypeDecimal, "\x09\x99\x99\x99\x99\x99\x99\x99"s, 0, "999999999999999"},
      {di::TypeDecimal, "\x1f\xff\xff\xff\xff\xff\xff\xff"s, 0, "-1666666666666665"},
      {di::TypeDecimal, "\x00\x12\x34\x56\x78\x90\x12\x34\x56"s, 0, "1234567890123456"},
      {di::TypeDecimal, "\x01\x25"s, 1, "12.5"},
      {di::TypeDecimal, "\x10\x05"s, 2, "-0.05"},
      {di::TypeString, "Alpha   "s, 0, "Alpha   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BoundValue value{c.type, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), 0,
                           c.places};
    std::string scratch(40, 'x');
    value.ReadTextInto(scratch);
    EXPECT_EQ(scratch, value.Read().AsText());
    EXPECT_EQ(scratch, c.text);
  }
}

}  // namespace
}  // namespace records

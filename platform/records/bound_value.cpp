/*
 * Reads the bytes a BoundValue points at according to its type code. Integers and reals are loaded
 * from little-endian bytes, packed decimals are decoded digit by digit, and text types give their
 * bytes as a view. Read builds a FilterValue. ReadTextInto writes the same text straight into a
 * caller's string and takes a shorter path for whole numbers. AsTextInto prints whole numbers as
 * integers.
 */
#include "platform/records/bound_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "drivers/driver_interface/type_codes.h"

namespace records {
namespace {

template <typename T>
T Load(const char* bytes) {
  // Numbers in records are little-endian, the order of the hosts we run on.
  T value;
  // memcpy reads the value at any alignment, which a field offset inside a record may not have.
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

void WholeTextInto(std::int64_t value, std::string& out) {
  // 24 chars hold any int64 in decimal: at most 19 digits and a sign.
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.assign(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace

std::string FilterValue::AsText() const {
  std::string out;
  AsTextInto(out);
  return out;
}

void FilterValue::AsTextInto(std::string& out) const {
  if (!is_number) {
    out.assign(text);
    return;
  }
  char buffer[40];
  // Whole numbers below 1e18 print without a fraction. 999999999999999999.0 rounds to exactly 1e18
  // as a double, so it fails this test and prints as 1e+18 through %.15g.
  if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e18) {
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number)).ptr;
    out.assign(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  std::snprintf(buffer, sizeof buffer, "%.15g", number);
  out.assign(buffer);
}

double DecodeDecimal(const char* bytes, std::uint32_t size, std::uint8_t places) {
  if (size == 0) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  // Any nonzero high nibble in the first byte means negative, and the low nibble of that byte is
  // the first digit.
  const bool negative = (b[0] >> 4) != 0;
  double value = 0;
  for (std::uint32_t i = 0; i < size; ++i) {
    // The first byte's high nibble is the sign, so it is skipped. Example: 0x00 0x04 0x21 with two
    // places gives the digits 0,0,4,2,1, which is 421, then 4.21.
    if (i != 0) value = value * 10 + ((b[i] >> 4) & 0x0F);
    value = value * 10 + (b[i] & 0x0F);
  }
  value /= std::pow(10.0, places);
  return negative ? -value : value;
}

FilterValue BoundValue::Read() const {
  switch (type) {
    case di::TypeByte:
      return FilterValue::Number(static_cast<unsigned char>(bytes[0]));
    case di::TypeShort:
      return FilterValue::Number(Load<std::int16_t>(bytes));
    case di::TypeUShort:
      return FilterValue::Number(Load<std::uint16_t>(bytes));
    case di::TypeLong:
      return FilterValue::Number(Load<std::int32_t>(bytes));
    case di::TypeULong:
      return FilterValue::Number(Load<std::uint32_t>(bytes));
    case di::TypeSReal:
      return FilterValue::Number(static_cast<double>(Load<float>(bytes)));
    case di::TypeReal:
      return FilterValue::Number(Load<double>(bytes));
    case di::TypeDecimal:
      return FilterValue::Number(DecodeDecimal(bytes, size, places));
    // Every type not listed, unknown codes included, is read as text.
    default:  // text: STRING, CSTRING, PSTRING, memos
      return FilterValue::Text(std::string(Text()));
  }
}

void BoundValue::ReadTextInto(std::string& out) const {
  switch (type) {
    case di::TypeByte:
      return WholeTextInto(static_cast<unsigned char>(bytes[0]), out);
    case di::TypeShort:
      return WholeTextInto(Load<std::int16_t>(bytes), out);
    case di::TypeUShort:
      return WholeTextInto(Load<std::uint16_t>(bytes), out);
    case di::TypeLong:
      return WholeTextInto(Load<std::int32_t>(bytes), out);
    case di::TypeULong:
      return WholeTextInto(Load<std::uint32_t>(bytes), out);
    case di::TypeDecimal:
      // Up to fifteen digits (even with a stray nibble above 9 in each)
      // stay below 2^53, where the decoded double is exact and its text is
      // the integer's.
      if (places == 0 && size >= 1 && size <= 8) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes);
        // Builds the integer the same way DecodeDecimal does: 0x0f 0xff gives 15, then
        // (15*10+15)*10+15 = 1665.
        std::int64_t value = b[0] & 0x0F;
        for (std::uint32_t i = 1; i < size; ++i) {
          value = (value * 10 + ((b[i] >> 4) & 0x0F)) * 10 + (b[i] & 0x0F);
        }
        return WholeTextInto((b[0] >> 4) != 0 ? -value : value, out);
      }
      break;
    default:
      break;
  }
  // Reals, decimals with places or over eight bytes, and text go through Read.
  Read().AsTextInto(out);
}

bool BoundValue::is_text() const {
  switch (type) {
    case di::TypeByte:
    case di::TypeShort:
    case di::TypeUShort:
    case di::TypeLong:
    case di::TypeULong:
    case di::TypeSReal:
    case di::TypeReal:
    case di::TypeDecimal:
      return false;
    default:
      return true;
  }
}

std::string_view BoundValue::Text() const {
  switch (type) {
    case di::TypeCString:
      // strnlen stops at size when no NUL is present.
      return {bytes, strnlen(bytes, size)};
    case di::TypePString: {
      if (size == 0) return {};
      const std::uint32_t n = static_cast<unsigned char>(bytes[0]);
      // The count byte is capped to the bytes that follow it: size 5 with a count of 9 gives 4
      // bytes.
      return {bytes + 1, std::min(n, size - 1)};
    }
    default:  // STRING, memos
      return {bytes, size};
  }
}

}  // namespace records

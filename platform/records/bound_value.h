#pragma once
// A typed reference to bytes that a filter reads: a field of a record
// buffer, a memo buffer or a procedure's variable, and the value it holds
// at the moment it is read.

#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// A value as filters compare it: a number, or text (bytes).
struct FilterValue {
  bool is_number = false;
  double number = 0;
  std::string text;

  static FilterValue Number(double n) { return {true, n, {}}; }
  static FilterValue Text(std::string t) { return {false, 0, std::move(t)}; }
  // The text of the value: a number as decimal text (whole numbers without
  // a fraction).
  std::string AsText() const;
  // The same text written over `out`, in its storage.
  void AsTextInto(std::string& out) const;
};

struct BoundValue {
  std::uint8_t type = 0;  // a type code of the layout (di::Type...)
  const char* bytes = nullptr;
  std::uint32_t size = 0;   // bytes of the value (text: its declared size)
  std::uint8_t digits = 0;  // DECIMAL only
  std::uint8_t places = 0;  // DECIMAL only

  // Reads the value now. STRING and memos give all their bytes, CSTRING up
  // to its NUL, PSTRING its counted bytes; numbers their value.
  FilterValue Read() const;
  // The text Read().AsTextInto writes, written over `out` in its storage.
  // Whole numbers (the integer types, a DECIMAL without places of up to
  // fifteen digits) are written straight from their bytes, without the
  // value made first: a list shows such a column in every row.
  void ReadTextInto(std::string& out) const;
  // A text value's bytes as Read gives them, without a copy.
  // REQUIRES: a text type (STRING, CSTRING, PSTRING) or a memo.
  std::string_view Text() const;
  bool is_text() const;
};

// A packed DECIMAL of `size` bytes with `places` decimal places: the high
// half of the first byte is the sign (not 0: negative), then one decimal
// digit per half byte.
double DecodeDecimal(const char* bytes, std::uint32_t size, std::uint8_t places);

}  // namespace records

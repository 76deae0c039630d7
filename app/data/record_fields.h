#pragma once
// The building blocks of the application's records: fixed-width field types
// that lie over a record buffer byte for byte (alignment 1, no padding), and
// the field list from which both a record's struct and the layout the
// driver gets are generated, so the two cannot drift.
//
// A record is declared once as a list macro:
//
//   #define SITLOG_CAT_FIELDS(F, R) F(R, Category, runtime::Text<30>) F(R, Flag, ByteField)
//   SITLOG_RECORD(CategoryRecord, SITLOG_CAT_FIELDS)
//
// which makes `struct CategoryRecord` and `kCategoryRecordFields`, the
// field specs in declaration order with their offsets in the struct.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/type_codes.h"
#include "platform/runtime/text.h"

namespace sitlog {

// LONG: 4 bytes, little-endian, at any offset.
class LongField {
 public:
  std::int32_t get() const;
  void set(std::int32_t value);
  LongField& operator=(std::int32_t value) {
    set(value);
    return *this;
  }
  operator std::int32_t() const { return get(); }  // NOLINT: reads like the field

 private:
  unsigned char bytes_[4];
};

// BYTE: one unsigned byte.
class ByteField {
 public:
  std::uint8_t get() const { return byte_; }
  void set(std::uint8_t value) { byte_ = value; }
  ByteField& operator=(std::uint8_t value) {
    set(value);
    return *this;
  }
  operator std::uint8_t() const { return byte_; }  // NOLINT

 private:
  std::uint8_t byte_;
};

// DECIMAL(Digits, Places) in Digits / 2 + 1 bytes: the high half of the
// first byte is the sign (0 positive, 0xF negative), then one decimal digit
// per half byte, the lowest digit last. Only whole numbers are read and set
// here (every DECIMAL of this program has no places).
template <int Digits, int Places>
class DecimalField {
  static_assert(Digits > 0 && Digits <= 31 && Places >= 0 && Places <= Digits);

 public:
  static constexpr std::size_t kBytes = di::DecimalBytes(Digits);

  // The value in units of the last place.
  std::int64_t get() const;
  // Stores `value` (units of the last place); digits beyond the field's
  // are dropped from the top, as a too-large number is in a DECIMAL.
  void set(std::int64_t value);
  DecimalField& operator=(std::int64_t value) {
    set(value);
    return *this;
  }

 private:
  unsigned char bytes_[kBytes];
};

template <int Digits, int Places>
std::int64_t DecimalField<Digits, Places>::get() const {
  std::int64_t value = 0;
  for (std::size_t nibble = 1; nibble < kBytes * 2; ++nibble) {
    const unsigned char b = bytes_[nibble / 2];
    const int digit = (nibble % 2 == 0) ? (b >> 4) : (b & 0x0F);
    value = value * 10 + (digit > 9 ? 9 : digit);
  }
  return (bytes_[0] >> 4) != 0 ? -value : value;
}

template <int Digits, int Places>
void DecimalField<Digits, Places>::set(std::int64_t value) {
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < kBytes; ++i) bytes_[i] = 0;
  for (std::size_t nibble = kBytes * 2 - 1; nibble >= 1; --nibble) {
    // Nibbles above the declared digits stay 0.
    const bool kept = kBytes * 2 - nibble <= static_cast<std::size_t>(Digits);
    const auto digit = kept ? static_cast<unsigned char>(magnitude % 10) : 0;
    magnitude /= 10;
    if (nibble % 2 == 0) {
      bytes_[nibble / 2] = static_cast<unsigned char>(bytes_[nibble / 2] | (digit << 4));
    } else {
      bytes_[nibble / 2] = static_cast<unsigned char>(bytes_[nibble / 2] | digit);
    }
  }
  if (negative && get() != 0) bytes_[0] = static_cast<unsigned char>(bytes_[0] | 0xF0);
}

// What a field type is to the driver.
template <class T>
struct FieldTraits;

template <std::size_t N>
struct FieldTraits<runtime::Text<N>> {
  static constexpr std::uint8_t type = di::TypeString;
  static constexpr std::uint8_t digits = 0;
  static constexpr std::uint8_t places = 0;
};
template <>
struct FieldTraits<LongField> {
  static constexpr std::uint8_t type = di::TypeLong;
  static constexpr std::uint8_t digits = 0;
  static constexpr std::uint8_t places = 0;
};
template <>
struct FieldTraits<ByteField> {
  static constexpr std::uint8_t type = di::TypeByte;
  static constexpr std::uint8_t digits = 0;
  static constexpr std::uint8_t places = 0;
};
template <int D, int P>
struct FieldTraits<DecimalField<D, P>> {
  static constexpr std::uint8_t type = di::TypeDecimal;
  static constexpr std::uint8_t digits = D;
  static constexpr std::uint8_t places = P;
};

// One field of a record as the driver sees it.
struct FieldSpec {
  std::string_view name;  // without the prefix, as declared ("Location")
  std::uint8_t type;
  std::uint32_t size;  // bytes
  std::uint8_t digits;
  std::uint8_t places;
  std::size_t offset;  // in the record struct
};

// The 1-based field number of `name` in `fields`; 0 when there is none.
constexpr int FieldNumberOf(std::span<const FieldSpec> fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Declares `fields` on `decl` in order and checks that the layout the
// declaration builds puts each field where the struct has it and that the
// record is `record_size` bytes. A mismatch is a programming error (it
// would corrupt stored files) and stops the program.
void DeclareFields(di::FileDeclaration& decl, std::span<const FieldSpec> fields,
                   std::size_t record_size);

// The record of `T` over a record buffer.
// REQUIRES: `record` holds at least sizeof(T) bytes.
template <class T>
T& RecordOver(char* record) {
  return *reinterpret_cast<T*>(record);
}

}  // namespace sitlog

#define SITLOG_FIELD_MEMBER(Rec, Name, Type) Type Name;
#define SITLOG_FIELD_SPEC(Rec, Name, Type)                      \
  ::sitlog::FieldSpec{#Name,                                    \
                      ::sitlog::FieldTraits<Type>::type,        \
                      static_cast<std::uint32_t>(sizeof(Type)), \
                      ::sitlog::FieldTraits<Type>::digits,      \
                      ::sitlog::FieldTraits<Type>::places,      \
                      offsetof(Rec, Name)},

// Defines `struct Rec` from the list and `kRecFields`, its field specs.
#define SITLOG_RECORD(Rec, LIST)                                                \
  struct Rec {                                                                  \
    LIST(SITLOG_FIELD_MEMBER, Rec)                                              \
  };                                                                            \
  static_assert(alignof(Rec) == 1, #Rec " must lie over any byte of a buffer"); \
  inline constexpr ::sitlog::FieldSpec k##Rec##Fields[] = {LIST(SITLOG_FIELD_SPEC, Rec)};

#pragma once
// Field type codes of a RecordLayout and of the drivers' OperationLists.

#include <cstdint>

namespace di {

inline constexpr std::uint8_t TypeByte = 1;      // 1 byte, unsigned
inline constexpr std::uint8_t TypeShort = 2;     // 2 bytes, signed, little-endian
inline constexpr std::uint8_t TypeUShort = 3;    // 2 bytes, unsigned, little-endian
inline constexpr std::uint8_t TypeLong = 6;      // 4 bytes, signed, little-endian
inline constexpr std::uint8_t TypeULong = 7;     // 4 bytes, unsigned, little-endian
inline constexpr std::uint8_t TypeSReal = 8;     // 4-byte IEEE floating point
inline constexpr std::uint8_t TypeReal = 9;      // 8-byte IEEE floating point
inline constexpr std::uint8_t TypeDecimal = 10;  // packed decimal, digits / 2 + 1 bytes
inline constexpr std::uint8_t TypeString = 18;   // fixed length, blank-padded
inline constexpr std::uint8_t TypeCString = 19;  // fixed-size buffer, NUL-terminated text
inline constexpr std::uint8_t TypePString = 20;  // fixed-size buffer, first byte = length
inline constexpr std::uint8_t TypeGroup = 22;    // group of fields

// True for the three text types (STRING, CSTRING, PSTRING).
constexpr bool IsTextType(std::uint8_t type) {
  return type == TypeString || type == TypeCString || type == TypePString;
}

// The byte width of a number type; 0 for text, DECIMAL, GROUP and unknown
// codes, whose size the declaration gives.
constexpr std::uint32_t FixedTypeWidth(std::uint8_t type) {
  switch (type) {
    case TypeByte:
      return 1;
    case TypeShort:
    case TypeUShort:
      return 2;
    case TypeLong:
    case TypeULong:
    case TypeSReal:
      return 4;
    case TypeReal:
      return 8;
    default:
      return 0;
  }
}

// Bytes of a packed DECIMAL of `digits` digits.
constexpr std::uint32_t DecimalBytes(std::uint32_t digits) { return digits / 2 + 1; }

}  // namespace di

#pragma once
// The value forms of the configuration file: how its text becomes numbers,
// yes/no and colours, and how they are written back. A conversion that fails
// gives the caller's default; nothing throws.

#include <QString>
#include <cstdint>
#include <optional>

namespace pegrl32 {

// The profile integer: optional blanks, an optional sign, then the leading
// digits ("12abc" is 12). nullopt when there are no digits; a value beyond
// 32 bits gives nullopt too.
std::optional<std::int32_t> profileInteger(const QString& text);

// The profile integer narrowed to 16 bits as the options read it: missing or
// non-numeric gives def; a number that does not fit in 16 bits counts as 0.
std::int16_t profileInt16(const QString& text, std::int16_t def);

// The general numeric conversion: "&H" followed by hexadecimal digits (at
// most 8, read as an unsigned 32-bit pattern), or a decimal number (sign,
// digits, a fraction, an exponent) with blanks around it. nullopt for
// anything else.
std::optional<double> numericValue(const QString& text);

// A number of a launch entry's rectangle: the numeric value rounded to the
// nearest integer (halves away from zero); nullopt when it is not a number
// or does not fit in 16 bits.
std::optional<std::int16_t> roundedInt16(const QString& text);

// A long read by the general numeric conversion: hexadecimal gives its bit
// pattern, a decimal must lie in the signed 32-bit range (rounded).
std::optional<std::int32_t> numericLong(const QString& text);

// Yes/no: "YES", "ON", "TRUE" true, "NO", "OFF", "FALSE" false (any case,
// no trimming); anything else gives def.
bool readYesNo(const QString& text, bool def);
QString formatYesNo(bool value);

// A stored colour: 0x00BBGGRR, or 0x800000nn for system colour nn. It is
// kept as stored and becomes a drawing colour only when something is drawn.
using StoredColour = std::uint32_t;

inline constexpr bool isSystemColour(StoredColour c) { return (c & 0xFFFFFF00u) == 0x80000000u; }

// A colour read by the general numeric conversion; def when it does not
// convert.
StoredColour readColour(const QString& text, StoredColour def);
// "&H" and upper-case hexadecimal digits without leading zeros.
QString formatColour(StoredColour colour);

}  // namespace pegrl32

#pragma once
// The one set of character tables of the system: drivers, filters, UPPER
// and list locators all use these. Text is UTF-8. Folding maps ASCII letters
// and the UTF-8 pairs C3 80-9E <-> C3 A0-BE (but C3 97 and C3 B7, the
// multiplication and division signs); lengths never change and every other
// byte stays as it stands. The collating table is the identity.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Folds a whole text in place / into a copy.
void UpperInPlace(char* text, std::size_t length);
void LowerInPlace(char* text, std::size_t length);
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

// The collating weight of one byte (identity on this platform). Inline, so
// that a loop over a key's bytes costs nothing where it maps nothing.
inline std::uint8_t CollateByte(std::uint8_t byte) { return byte; }

// Compares through the collating table; the shorter text counts as if
// padded with blanks. Returns <0, 0 or >0.
int CompareBlankPadded(std::string_view a, std::string_view b);
// The same after folding both to upper case.
int CompareBlankPaddedNoCase(std::string_view a, std::string_view b);

// Copies `source` into the fixed-size field dest[0..size), padding with
// blanks; a source that does not fit is cut, never inside a UTF-8 sequence.
void AssignBlankPadded(char* dest, std::size_t size, std::string_view source);

// The longest prefix of `text` of at most `max_bytes` bytes that does not
// end inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

}  // namespace os

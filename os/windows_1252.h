#pragma once
// Text that arrives in the old Windows code page: bookmark files and data
// files written before text was UTF-8. A text that is valid UTF-8 is taken
// as it is; any other is read byte by byte as Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF, no cut sequence).
bool IsValidUtf8(std::string_view text);
// The length of the longest prefix of `text` that is well-formed UTF-8:
// text.size() when all of it is, else where the first bad sequence starts.
std::size_t ValidUtf8Prefix(std::string_view text);

// The UTF-8 encoding of a code point. REQUIRES: code_point <= 0x10FFFF.
void AppendUtf8(std::string* out, std::uint32_t code_point);

// The code point that Windows-1252 byte `byte` stands for. The five bytes
// the code page leaves undefined (81, 8D, 8F, 90, 9D) stand for the C1
// control of the same number, as browsers read them.
std::uint32_t Windows1252CodePoint(std::uint8_t byte);

// `text` as UTF-8: unchanged when it is valid UTF-8, else converted from
// Windows-1252 byte by byte.
std::string Utf8FromWindows1252(std::string_view text);

}  // namespace os

/*
 * Decodes HTML character references in a string into UTF-8. DecodeCharacterReferences copies the
 * text between each '&' and the next. After a '&' it reads either a numeric reference (Numeric,
 * then NumericValue) or the longest named reference in the sorted table (LongestName, then
 * FindName). A '&' that starts neither kind is written as it stands, and scanning goes on from the
 * byte after it. In attribute context, a name matched without its ';' and followed by '=' or a
 * letter or digit is also kept as written.
 */
#include "app/import/character_references.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/import/character_reference_table.h"
#include "os/windows_1252.h"

namespace sitlog {
namespace {

constexpr std::size_t kLongestName = 32;
constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Exact-match binary search; it needs the table sorted in byte order, which is the order
// string_view comparison uses.
const CharacterReference* FindName(std::string_view name) {
  const CharacterReference* begin = kCharacterReferences;
  const CharacterReference* end = kCharacterReferences + kCharacterReferenceCount;
  const CharacterReference* at = std::lower_bound(
      begin, end, name,
      [](const CharacterReference& r, std::string_view n) { return std::string_view(r.name) < n; });
  if (at != end && std::string_view(at->name) == name) return at;
  return nullptr;
}

// The longest table name that `text` begins with, and its length.
const CharacterReference* LongestName(std::string_view text, std::size_t* length) {
  // Prefixes are tried from longest to shortest, so "&notin;" matches "notin;" rather than "not".
  // Each try is a binary search, so there are at most 32 lookups for each '&'.
  for (std::size_t n = std::min(text.size(), kLongestName); n > 0; --n) {
    if (const CharacterReference* r = FindName(text.substr(0, n))) {
      *length = n;
      return r;
    }
  }
  return nullptr;
}

std::uint32_t NumericValue(std::uint64_t value) {
  if (value == 0 || value > 0x10FFFF) return kReplacement;
  if (value >= 0xD800 && value <= 0xDFFF) return kReplacement;
  // For example "&#150;" gives 0x96, which is mapped through Windows-1252 rather than kept as a
  // control code.
  if (value >= 0x80 && value <= 0x9F) {
    return os::Windows1252CodePoint(static_cast<std::uint8_t>(value));
  }
  return static_cast<std::uint32_t>(value);
}

// A numeric reference at text[0] == '#'. Returns the bytes it takes, 0
// when it is none.
std::size_t Numeric(std::string_view text, std::string* out) {
  std::size_t i = 1;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits_start = i;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > 0x10FFFF) value = 0x110000;  // stays out of range, never wraps
  }
  // "&#;" and "&#x;" have no digits, so 0 tells the caller to write a literal '&'.
  if (i == digits_start) return 0;
  // The ';' is optional, so "&#233 x" still decodes to U+00E9 and takes four bytes.
  if (i < text.size() && text[i] == ';') ++i;
  os::AppendUtf8(out, NumericValue(value));
  return i;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text, ReferenceContext context) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    i = amp + 1;
    const std::string_view rest = text.substr(i);
    if (!rest.empty() && rest[0] == '#') {
      const std::size_t taken = Numeric(rest, &out);
      if (taken == 0) {
        out.push_back('&');
      } else {
        i += taken;
      }
      continue;
    }
    std::size_t length = 0;
    const CharacterReference* r =
        rest.empty() || !IsAsciiAlnum(rest[0]) ? nullptr : LongestName(rest, &length);
    if (r == nullptr) {
      out.push_back('&');
      continue;
    }
    const bool closed = r->name[length - 1] == ';';
    if (!closed && context == ReferenceContext::kAttribute && length < rest.size() &&
        (rest[length] == '=' || IsAsciiAlnum(rest[length]))) {
      out.push_back('&');  // a URL's query key, not a reference
      continue;
    }
    out.append(r->text);
    // Only the matched name is consumed; any bytes after an unterminated name are copied by the
    // next pass of the loop.
    i += length;
  }
  return out;
}

}  // namespace sitlog

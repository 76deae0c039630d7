#include "os/chartable.h"

#include <algorithm>
#include <cstring>

namespace os {
namespace {

constexpr std::uint8_t kLatin1Lead = 0xC3;  // lead byte of U+00C0..U+00FF
constexpr std::uint8_t kTimes = 0x97;       // second byte of U+00D7
constexpr std::uint8_t kDivide = 0xB7;      // second byte of U+00F7

// The folded form of byte `b` whose predecessor is `prev` (0 at the start).
// A second byte of a Latin-1 letter is recognised by its C3 predecessor
// alone: C3 is never a continuation byte, so no wider context is needed.
inline std::uint8_t UpperAfter(std::uint8_t prev, std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 0x20);
  if (prev == kLatin1Lead && b >= 0xA0 && b <= 0xBE && b != kDivide) {
    return static_cast<std::uint8_t>(b - 0x20);
  }
  return b;
}

inline std::uint8_t LowerAfter(std::uint8_t prev, std::uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 0x20);
  if (prev == kLatin1Lead && b >= 0x80 && b <= 0x9E && b != kTimes) {
    return static_cast<std::uint8_t>(b + 0x20);
  }
  return b;
}

template <std::uint8_t (*Fold)(std::uint8_t, std::uint8_t)>
void FoldInPlace(char* text, std::size_t length) {
  std::uint8_t prev = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    text[i] = static_cast<char>(Fold(prev, b));
    prev = b;  // the original byte: folding never changes a lead byte
  }
}

inline bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts, or 1 for anything else.
inline std::size_t SequenceLength(std::uint8_t b) {
  if (b >= 0xF0 && b <= 0xF7) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

void UpperInPlace(char* text, std::size_t length) { FoldInPlace<UpperAfter>(text, length); }
void LowerInPlace(char* text, std::size_t length) { FoldInPlace<LowerAfter>(text, length); }

std::string Upper(std::string_view text) {
  std::string out(text);
  UpperInPlace(out.data(), out.size());
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  LowerInPlace(out.data(), out.size());
  return out;
}

namespace {

// Compares byte by byte through the collating table; past the end of the
// shorter text its bytes count as blanks. `fold` maps (prev, byte).
template <typename FoldFn>
int ComparePadded(std::string_view a, std::string_view b, FoldFn fold) {
  const std::size_t n = std::max(a.size(), b.size());
  std::uint8_t prev_a = 0;
  std::uint8_t prev_b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t raw_a = i < a.size() ? static_cast<std::uint8_t>(a[i]) : ' ';
    const std::uint8_t raw_b = i < b.size() ? static_cast<std::uint8_t>(b[i]) : ' ';
    const std::uint8_t ca = CollateByte(fold(prev_a, raw_a));
    const std::uint8_t cb = CollateByte(fold(prev_b, raw_b));
    if (ca != cb) return ca < cb ? -1 : 1;
    prev_a = raw_a;
    prev_b = raw_b;
  }
  return 0;
}

}  // namespace

int CompareBlankPadded(std::string_view a, std::string_view b) {
  return ComparePadded(a, b, [](std::uint8_t, std::uint8_t x) { return x; });
}

int CompareBlankPaddedNoCase(std::string_view a, std::string_view b) {
  return ComparePadded(a, b, UpperAfter);
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // Walk back from the first byte that falls away to the start of its
  // sequence; cut there when that sequence would cross the limit. Stray
  // continuation bytes (no lead within reach) are cut as plain bytes.
  std::size_t start = max_bytes;
  while (start > 0 && max_bytes - start < 3 &&
         IsContinuation(static_cast<std::uint8_t>(text[start]))) {
    --start;
  }
  const auto lead = static_cast<std::uint8_t>(text[start]);
  if (start < max_bytes && SequenceLength(lead) > max_bytes - start) {
    return text.substr(0, start);
  }
  return text.substr(0, max_bytes);
}

void AssignBlankPadded(char* dest, std::size_t size, std::string_view source) {
  const std::string_view fitted = CutUtf8(source, size);
  if (!fitted.empty()) std::memcpy(dest, fitted.data(), fitted.size());
  if (fitted.size() < size) std::memset(dest + fitted.size(), ' ', size - fitted.size());
}

}  // namespace os

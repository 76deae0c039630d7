#include "os/chartable.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The high bit of each byte of `w` (all below 0x80) that lies in
// [low, high]: adding (0x80 - low) sets it from low up, adding
// (0x7F - high) from above high; no byte carries into the next.
inline std::uint64_t AsciiRange(std::uint64_t w, std::uint8_t low, std::uint8_t high) {
  const std::uint64_t from_low = w + kOnes * (0x80u - low);
  const std::uint64_t above_high = w + kOnes * (0x7Fu - high);
  return from_low & ~above_high & kHighBits;
}

// Eight bytes at a time while they are all ASCII (a byte below 0x80 is
// never a Latin-1 lead, so the next word needs no predecessor), byte by
// byte otherwise. 0x20 is the case bit: the range's high bit >> 2.
//
// Sixteen bytes at a time where the processor has the vector unit every
// x86-64 has; and a last stretch shorter than a word is folded as the
// word that ends the text, when that word is all ASCII: its bytes folded
// already fold to themselves again.
template <std::uint8_t (*Fold)(std::uint8_t, std::uint8_t), bool kUpper>
void FoldInPlace(char* text, std::size_t length) {
  std::uint8_t prev = 0;
  std::size_t i = 0;
  while (i < length) {
#if defined(__SSE2__)
    if (length - i >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      if (_mm_movemask_epi8(v) == 0) {
        // All below 0x80, so the signed comparisons order them as bytes.
        const __m128i low = _mm_set1_epi8(static_cast<char>((kUpper ? 'a' : 'A') - 1));
        const __m128i high = _mm_set1_epi8(static_cast<char>((kUpper ? 'z' : 'Z') + 1));
        const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
        const __m128i bit = _mm_and_si128(letters, _mm_set1_epi8(0x20));
        const __m128i folded = kUpper ? _mm_andnot_si128(bit, v) : _mm_or_si128(v, bit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + i), folded);
        prev = static_cast<std::uint8_t>(text[i + 15]);
        i += 16;
        continue;
      }
    }
#endif
    if (length - i < 8 && i > 0 && length >= 8) {
      const std::uint64_t w = LoadWord(text + length - 8);
      if ((w & kHighBits) == 0) {
        const std::uint64_t letters = kUpper ? AsciiRange(w, 'a', 'z') : AsciiRange(w, 'A', 'Z');
        const std::uint64_t folded = kUpper ? w & ~(letters >> 2) : w | (letters >> 2);
        std::memcpy(text + length - 8, &folded, sizeof folded);
        return;
      }
    }
    if (length - i >= 8) {
      const std::uint64_t w = LoadWord(text + i);
      if ((w & kHighBits) == 0) {
        const std::uint64_t letters = kUpper ? AsciiRange(w, 'a', 'z') : AsciiRange(w, 'A', 'Z');
        const std::uint64_t folded = kUpper ? w & ~(letters >> 2) : w | (letters >> 2);
        std::memcpy(text + i, &folded, sizeof folded);
        prev = static_cast<std::uint8_t>(text[i + 7]);
        i += 8;
        continue;
      }
    }
    const std::size_t end = std::min(length, i + 8);
    for (; i < end; ++i) {
      const auto b = static_cast<std::uint8_t>(text[i]);
      text[i] = static_cast<char>(Fold(prev, b));
      prev = b;  // the original byte: folding never changes a lead byte
    }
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

void UpperInPlace(char* text, std::size_t length) { FoldInPlace<UpperAfter, true>(text, length); }
void LowerInPlace(char* text, std::size_t length) { FoldInPlace<LowerAfter, false>(text, length); }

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
// shorter text its bytes count as blanks. `fold` maps (prev, byte). Equal
// stretches of eight bytes are passed with one test: equal bytes after
// equal folds fold alike (only a C3 lead changes a fold, and only C3 folds
// to C3), so only a stretch that differs is looked at byte by byte.
//
// Equal bytes after them are passed too, and so are blanks past the
// shorter text where the longer has blanks (a key range's value against
// each record's field), a word at a time. The byte loop starts at the
// first difference, with the bytes before it as its previous ones.
template <typename FoldFn>
int ComparePadded(std::string_view a, std::string_view b, FoldFn fold) {
  const std::size_t n = std::max(a.size(), b.size());
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + 8 <= common && LoadWord(a.data() + i) == LoadWord(b.data() + i)) i += 8;
  while (i < common && a[i] == b[i]) ++i;
  if (i == common) {
    const std::string_view longer = a.size() > b.size() ? a : b;
    while (i + 8 <= n && LoadWord(longer.data() + i) == kOnes * ' ') i += 8;
    while (i < n && longer[i] == ' ') ++i;
    if (i == n) return 0;
  }
  const auto before = [i](std::string_view t) -> std::uint8_t {
    if (i == 0) return 0;
    return i - 1 < t.size() ? static_cast<std::uint8_t>(t[i - 1]) : ' ';
  };
  std::uint8_t prev_a = before(a);
  std::uint8_t prev_b = before(b);
  for (; i < n; ++i) {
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

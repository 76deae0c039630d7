#include "platform/runtime/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "os/chartable.h"

namespace runtime {

void AssignText(std::span<char> field, std::string_view source) {
  // The source may be a view of the field itself (X = X[3:]).
  std::string copy(source.substr(0, field.size() + 4));
  os::AssignBlankPadded(field.data(), field.size(), copy);
}

std::string_view Clip(std::string_view text) {
  // Fields are mostly blank padding: it is passed sixteen blanks at a time
  // with the vector unit, and the first block with another byte tells
  // where the text ends; else eight at a time.
  std::size_t end = text.size();
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(' ');
  while (end >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end - 16));
    const unsigned others =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
    if (others != 0) {
      return text.substr(0, end - 16 + static_cast<std::size_t>(std::bit_width(others)));
    }
    end -= 16;
  }
#endif
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  while (end >= 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + end - 8, sizeof w);
    if (w != kBlanks) break;
    end -= 8;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

int CompareText(std::string_view a, std::string_view b) { return os::CompareBlankPadded(a, b); }

int CompareTextNoCase(std::string_view a, std::string_view b) {
  return os::CompareBlankPaddedNoCase(a, b);
}

void UpperText(std::span<char> field) { os::UpperInPlace(field.data(), field.size()); }
void LowerText(std::span<char> field) { os::LowerInPlace(field.data(), field.size()); }

std::string_view CutText(std::string_view text, std::size_t max_bytes) {
  return os::CutUtf8(text, max_bytes);
}

}  // namespace runtime

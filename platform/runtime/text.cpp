#include "platform/runtime/text.h"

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
  // Fields are mostly blank padding: it is passed eight blanks at a time.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  std::size_t end = text.size();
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

#pragma once
// Fixed-width text: STRING(n) as `Text<N>` (blank-padded, N bytes) and
// CSTRING(n) as `CText<N>` (NUL-terminated in N bytes). Sizes are bytes of
// UTF-8; an assignment that does not fit is cut, never inside a character.
// Comparison counts the shorter text as if padded with blanks. Everything
// goes through the character tables of the os layer.
//
// The free functions work on a field inside a record buffer the same way.

#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace runtime {

// Copies `source` into `field`, cut at a character boundary, blank-padded.
void AssignText(std::span<char> field, std::string_view source);
// `text` without its trailing blanks.
std::string_view Clip(std::string_view text);
// <0, 0, >0 in collating order, the shorter text counted as blank-padded.
int CompareText(std::string_view a, std::string_view b);
// The same without regard to case.
int CompareTextNoCase(std::string_view a, std::string_view b);
// Folds a field to upper / lower case in place (lengths never change).
void UpperText(std::span<char> field);
void LowerText(std::span<char> field);

// STRING(N): N bytes, blank-padded.
template <std::size_t N>
class Text {
  static_assert(N > 0);

 public:
  Text() { AssignText(bytes(), {}); }
  // Implicit, like the language's assignment of text to a STRING.
  Text(std::string_view s) { AssignText(bytes(), s); }
  Text(const char* s) : Text(std::string_view(s)) {}
  Text(const std::string& s) : Text(std::string_view(s)) {}
  Text& operator=(std::string_view s) {
    AssignText(bytes(), s);
    return *this;
  }
  Text& operator=(const char* s) { return *this = std::string_view(s); }
  Text& operator=(const std::string& s) { return *this = std::string_view(s); }

  static constexpr std::size_t size() { return N; }
  // All N bytes, trailing blanks included.
  std::string_view view() const { return std::string_view(data_, N); }
  // The text without trailing blanks (CLIP).
  std::string_view clip() const { return Clip(view()); }
  std::string str() const { return std::string(clip()); }
  std::span<char> bytes() { return std::span<char>(data_, N); }

  Text upper() const {
    Text t = *this;
    UpperText(t.bytes());
    return t;
  }
  Text lower() const {
    Text t = *this;
    LowerText(t.bytes());
    return t;
  }

  bool operator==(std::string_view other) const { return CompareText(view(), other) == 0; }
  std::strong_ordering operator<=>(std::string_view other) const {
    return CompareText(view(), other) <=> 0;
  }
  template <std::size_t M>
  bool operator==(const Text<M>& other) const {
    return CompareText(view(), other.view()) == 0;
  }
  template <std::size_t M>
  std::strong_ordering operator<=>(const Text<M>& other) const {
    return CompareText(view(), other.view()) <=> 0;
  }

 private:
  char data_[N];
};

// CSTRING(N): at most N-1 bytes of text followed by a NUL.
template <std::size_t N>
class CText {
  static_assert(N > 1);

 public:
  CText() { data_[0] = '\0'; }
  CText(std::string_view s) { *this = s; }
  CText(const char* s) : CText(std::string_view(s)) {}
  CText(const std::string& s) : CText(std::string_view(s)) {}
  CText& operator=(std::string_view s);
  CText& operator=(const char* s) { return *this = std::string_view(s); }
  CText& operator=(const std::string& s) { return *this = std::string_view(s); }

  static constexpr std::size_t capacity() { return N - 1; }
  const char* c_str() const { return data_; }
  std::string_view view() const { return std::string_view(data_); }
  std::string_view clip() const { return Clip(view()); }
  std::string str() const { return std::string(clip()); }

  bool operator==(std::string_view other) const { return CompareText(view(), other) == 0; }
  std::strong_ordering operator<=>(std::string_view other) const {
    return CompareText(view(), other) <=> 0;
  }

 private:
  char data_[N];
};

std::string_view CutText(std::string_view text, std::size_t max_bytes);

template <std::size_t N>
CText<N>& CText<N>::operator=(std::string_view s) {
  // A NUL inside the source ends the text, as it would in the field.
  s = s.substr(0, s.find('\0'));
  std::string_view cut = CutText(s, N - 1);
  // The source may overlap this object (assigning from its own view).
  std::string copy(cut);
  copy.copy(data_, copy.size());
  data_[copy.size()] = '\0';
  return *this;
}

}  // namespace runtime

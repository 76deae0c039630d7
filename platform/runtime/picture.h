#pragma once
// Display pictures: how a value is shown in an entry, a list column or a
// formatted text, and how typed text is read back. The letter's case means
// nothing and the "@" may be left out ("N3" is "@n3").
//
//   @Sn  text: cut to n bytes at a character boundary, not padded.
//   @Nn  whole number right-aligned in n positions, "-" before a negative
//        one; a number that does not fit shows as n "#" ("###").
//   @D3  date "Jan 1, 2000"      (English three-letter month, day, year)
//   @D4  date "January 1, 2000"  (English month name, day, year)
//   @T3  time "5:30PM"           (12-hour clock, minutes, AM or PM)
//
// Date and time texts are the same in every locale. A date or time of 0
// (none) formats as "" and "" reads back as 0.
//
// Reading (parse) accepts what Format produces, letters in any case and
// blanks around the parts; it refuses the rest: letters in a number, a
// number that needs more positions than the picture has, an impossible
// date or time. Any other picture (another letter, another date or time
// form, a width of 0) is refused by Read, never guessed at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

class Picture {
 public:
  enum class Kind { kString, kNumber, kDate, kTime };

  // The picture written as `token`, or nullopt when it is none of the above.
  static std::optional<Picture> Read(std::string_view token);

  Kind kind() const { return kind_; }
  // The width for @S and @N, the form number for @D and @T.
  int size() const { return size_; }
  bool numeric() const { return kind_ != Kind::kString; }
  // Written in the canonical way, for example "@S30", "@N3", "@D4".
  std::string token() const;

  // A number under this picture. A text picture shows its decimal text.
  std::string Format(std::int64_t value) const;
  // A text under this picture. A numeric picture shows the whole number the
  // text holds (blanks around it allowed), or 0 when it holds none.
  std::string Format(std::string_view text) const;
  // The same into `out`, whose storage is reused. REQUIRES: `text` is not
  // a view of `out`.
  void FormatInto(std::string_view text, std::string& out) const;

  // Typed text read as a number (numeric pictures), or nullopt when the text
  // does not fit the picture. A text picture gives nullopt.
  std::optional<std::int64_t> ParseNumber(std::string_view text) const;
  // Typed text read under a text picture: cut to its width. A numeric
  // picture gives the canonical text of the number, or nullopt.
  std::optional<std::string> ParseText(std::string_view text) const;

  friend bool operator==(const Picture&, const Picture&) = default;

 private:
  Picture(Kind kind, int size) : kind_(kind), size_(size) {}
  Kind kind_;
  int size_;
};

}  // namespace runtime

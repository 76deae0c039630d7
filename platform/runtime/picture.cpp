/*
 * Read turns a token such as "@N3" into a kind and a size. Format, FormatInto, ParseNumber and
 * ParseText then pick a helper by kind: cut text, right-aligned numbers, English month dates or
 * 12-hour times. Numeric pictures work through a whole-number value: given text, they read it as a
 * number first, and ParseText formats the parsed number again, so typed text comes back in
 * canonical form. Dates and times are day numbers and clock values, with 0 meaning none.
 */
#include "platform/runtime/picture.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "os/chartable.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/text.h"

namespace runtime {
namespace {

// Widths beyond these cannot be shown meaningfully: an int64 has 19 digits.
constexpr int kMaxTextWidth = 65535;
// Twenty positions hold any int64 together with its minus sign.
constexpr int kMaxNumberWidth = 20;

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

std::string_view Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned run of digits at the start of `s` (at most `max`).
bool TakeDigits(std::string_view& s, std::size_t max_digits, int* out) {
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  // A run longer than max_digits is refused, not cut, so "20000" fails as a four-digit year; with
  // the callers' limits of 2 and 4 digits the int cannot overflow.
  if (n == 0 || n > max_digits) return false;
  int v = 0;
  std::from_chars(s.data(), s.data() + n, v);
  *out = v;
  s.remove_prefix(n);
  return true;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}

bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

std::string FormatDate(int form, std::int64_t day) {
  if (day <= 0) return "";
  const CivilDate d = DateOfDay(day);
  std::string month = kMonthNames[d.month - 1];
  // @D3 keeps the first three letters, so "September" becomes "Sep".
  if (form == 3) month.resize(3);
  return month + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}

std::optional<std::int64_t> ParseDate(int form, std::string_view s) {
  s = Trim(s);
  if (s.empty()) return 0;
  std::size_t letters = 0;
  while (letters < s.size() && s[letters] != ' ' && !IsDigit(s[letters])) ++letters;
  const std::string word = os::Upper(s.substr(0, letters));
  s.remove_prefix(letters);
  int month = 0;
  for (int m = 0; m < 12; ++m) {
    std::string name = os::Upper(kMonthNames[m]);
    // Under @D3 only the three-letter name matches, so "January" is refused there, and "Jan" is
    // refused under @D4.
    if (form == 3) name.resize(3);
    if (word == name) month = m + 1;
  }
  if (month == 0) return std::nullopt;
  SkipBlanks(s);
  int day = 0;
  int year = 0;
  if (!TakeDigits(s, 2, &day)) return std::nullopt;
  SkipBlanks(s);
  if (!TakeChar(s, ',')) return std::nullopt;
  SkipBlanks(s);
  // The year has 1 to 4 digits, and nothing may follow it.
  if (!TakeDigits(s, 4, &year) || !s.empty()) return std::nullopt;
  std::optional<std::int64_t> n = DayNumber({year, month, day});
  // Day 0 reads as "no date"; nothing before it can be stored.
  if (!n || *n < 1) return std::nullopt;
  return n;
}

std::string FormatTime(std::int64_t clock) {
  if (clock <= 0) return "";
  const TimeOfDay t = TimeOfClock(clock);
  // Hours 0 and 12 both show as 12, so clock value 1 shows as 12:00AM.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  std::string minutes = std::to_string(t.minute);
  if (minutes.size() < 2) minutes.insert(0, "0");
  return std::to_string(hour12) + ":" + minutes + (t.hour < 12 ? "AM" : "PM");
}

std::optional<std::int64_t> ParseTime(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return 0;
  int hour = 0;
  int minute = 0;
  if (!TakeDigits(s, 2, &hour)) return std::nullopt;
  SkipBlanks(s);
  if (!TakeChar(s, ':')) return std::nullopt;
  SkipBlanks(s);
  std::string_view digits = s;
  // The minute must have exactly two digits, so "9:5AM" is refused.
  if (!TakeDigits(s, 2, &minute) || digits.size() - s.size() != 2) return std::nullopt;
  SkipBlanks(s);
  const std::string half = os::Upper(s);
  // The hour is checked on the 12-hour scale before the AM/PM shift, so "0:10AM" and "13:00PM"
  // fail here. Seconds and hundredths are always 0 in the result.
  if (hour < 1 || hour > 12 || minute > 59) return std::nullopt;
  // 12 AM becomes hour 0 and 12 PM stays 12, so 11:59 PM becomes 23:59.
  if (half == "AM") {
    if (hour == 12) hour = 0;
  } else if (half == "PM") {
    if (hour != 12) hour += 12;
  } else {
    return std::nullopt;
  }
  return ClockValue({hour, minute, 0, 0});
}

// The number right-aligned in `width` (all "#" when it does not fit),
// written into `out`'s own storage.
void FormatNumberInto(int width, std::int64_t value, std::string& out) {
  // 24 bytes hold the 20 characters of the longest int64 with its sign.
  char digits[24];
  const std::size_t n =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  const auto w = static_cast<std::size_t>(width);
  // Too many characters fill the whole width with "#": 1000 under @N3 gives "###", and -10 under
  // @N2 gives "##".
  if (n > w) {
    out.assign(w, '#');
    return;
  }
  out.assign(w - n, ' ');
  out.append(digits, n);
}

std::string FormatNumber(int width, std::int64_t value) {
  std::string out;
  FormatNumberInto(width, value, out);
  return out;
}

// Whether `s` is a whole number exactly as it is written from its value:
// an optional "-", then digits without a leading zero ("0" alone), not
// "-0", and few enough digits for any 64-bit value.
bool IsWholeNumberText(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  // Eighteen digits always fit in an int64, so the text never needs reading as a value. "07",
  // "-07" and "-0" are refused because their canonical forms differ.
  if (s.empty() || s.size() > 18 || (s.front() == '0' && (negative || s.size() > 1))) return false;
  return std::all_of(s.begin(), s.end(), IsDigit);
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return 0;
  std::int64_t v = 0;
  const char* end = s.data() + s.size();
  // from_chars takes "-" but neither "+" nor blanks, which is what we want.
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // Trailing characters, an overflow or no number at all each give nullopt.
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Picture> Picture::Read(std::string_view token) {
  token = Trim(token);
  if (!token.empty() && token.front() == '@') token.remove_prefix(1);
  if (token.size() < 2) return std::nullopt;
  // Clearing bit 0x20 turns an ASCII lowercase letter into its uppercase form; any character that
  // does not end up as S, N, D or T is refused by the default case.
  const char letter = static_cast<char>(token.front() & ~0x20);
  token.remove_prefix(1);
  int n = 0;
  for (char c : token) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // Every character after the letter must be a digit, which turns away "-5", "3." and " 5". At
  // most five digits are allowed, so from_chars cannot overflow the int.
  if (token.size() > 5) return std::nullopt;
  std::from_chars(token.data(), token.data() + token.size(), n);
  switch (letter) {
    case 'S':
      if (n < 1 || n > kMaxTextWidth) return std::nullopt;
      return Picture(Kind::kString, n);
    case 'N':
      if (n < 1 || n > kMaxNumberWidth) return std::nullopt;
      return Picture(Kind::kNumber, n);
    case 'D':
      if (n != 3 && n != 4) return std::nullopt;
      return Picture(Kind::kDate, n);
    case 'T':
      if (n != 3) return std::nullopt;
      return Picture(Kind::kTime, n);
    default:
      return std::nullopt;
  }
}

std::string Picture::token() const {
  const char letter = kind_ == Kind::kString   ? 'S'
                      : kind_ == Kind::kNumber ? 'N'
                      : kind_ == Kind::kDate   ? 'D'
                                               : 'T';
  return std::string("@") + letter + std::to_string(size_);
}

std::string Picture::Format(std::int64_t value) const {
  switch (kind_) {
    case Kind::kString:
      // A text picture shows the decimal text cut to its width, so 12345 under @S3 gives "123".
      return std::string(CutText(std::to_string(value), size_));
    case Kind::kNumber:
      return FormatNumber(size_, value);
    case Kind::kDate:
      return FormatDate(size_, value);
    case Kind::kTime:
      return FormatTime(value);
  }
  return "";
}

std::string Picture::Format(std::string_view text) const {
  if (kind_ == Kind::kString) return std::string(CutText(text, size_));
  // Text that holds no whole number shows as 0.
  return Format(ParseWholeNumber(text).value_or(0));
}

void Picture::FormatInto(std::string_view text, std::string& out) const {
  if (kind_ == Kind::kString) {
    out.assign(CutText(text, size_));
  } else if (kind_ == Kind::kNumber) {
    if (IsWholeNumberText(text)) {
      // The number's own text, as its value would be written: placed
      // without reading its value.
      const auto width = static_cast<std::size_t>(size_);
      // The same width rule as FormatNumberInto, so "123456" under @N5 gives "#####".
      if (text.size() > width) {
        out.assign(width, '#');
      } else {
        out.assign(width, ' ');
        // The text fills the trailing positions; "42" under @N5 goes into positions 3 and 4 after
        // three blanks.
        std::memcpy(out.data() + (width - text.size()), text.data(), text.size());
      }
      return;
    }
    FormatNumberInto(size_, ParseWholeNumber(text).value_or(0), out);
  } else {
    // Dates and times have no in-place path, so the string Format returns is assigned to out.
    out = Format(ParseWholeNumber(text).value_or(0));
  }
}

std::optional<std::int64_t> Picture::ParseNumber(std::string_view text) const {
  switch (kind_) {
    case Kind::kString:
      return std::nullopt;
    case Kind::kNumber: {
      // Blanks around the number and leading zeros are allowed and dropped, so "007" reads as 7
      // under @N2, but "-10" needs three positions there and is refused.
      std::optional<std::int64_t> v = ParseWholeNumber(text);
      // Exactly the numbers that show without "#" are accepted.
      if (!v || std::to_string(*v).size() > static_cast<std::size_t>(size_)) return std::nullopt;
      return v;
    }
    case Kind::kDate:
      return ParseDate(size_, text);
    case Kind::kTime:
      return ParseTime(text);
  }
  return std::nullopt;
}

std::optional<std::string> Picture::ParseText(std::string_view text) const {
  if (kind_ == Kind::kString) return std::string(CutText(text, size_));
  std::optional<std::int64_t> v = ParseNumber(text);
  if (!v) return std::nullopt;
  // The number comes back in canonical form, so " 007 " under @N3 gives "  7".
  return Format(*v);
}

}  // namespace runtime

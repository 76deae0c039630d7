/*
 * Parses a list's column format text into ListColumn records and writes it back. Parse reads each
 * column as a width of up to six digits, a justification letter, an optional "(n)" indent, then
 * modifiers until a digit starts the next column. Whatever followed the width is kept in
 * written_tail so that Write can give it back unchanged. Write keeps its text in written_ until
 * SetWidth or the non-const columns() drops it. The FormatCell methods pass a cell through its
 * column's picture, or unchanged when there is no picture or no such column.
 */
#include "platform/windows/list_format.h"

#include <cctype>
#include <charconv>

#include "platform/runtime/text.h"

namespace windows {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool TakeNumber(std::string_view& s, int* out) {
  std::size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  // More than six digits is refused, so every accepted number fits an int and from_chars cannot
  // overflow.
  if (n == 0 || n > 6) return false;
  std::from_chars(s.data(), s.data() + n, *out);
  s.remove_prefix(n);
  return true;
}

bool IsJustify(char c) {
  // Case is ignored only for the check: Parse stores the letter as written, so "l" is written back
  // as "l".
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u == 'L' || u == 'R' || u == 'C' || u == 'D';
}

// "(n)" when present; false when it is malformed.
bool TakeIndent(std::string_view& s, std::optional<int>* out) {
  // With no "(" the indent is simply absent and `out` stays untouched. A "(" with no digits or no
  // ")" fails, as in "(" or "(2".
  if (s.empty() || s.front() != '(') return true;
  s.remove_prefix(1);
  int v = 0;
  if (!TakeNumber(s, &v) || s.empty() || s.front() != ')') return false;
  s.remove_prefix(1);
  *out = v;
  return true;
}

std::string IndentText(const std::optional<int>& indent) {
  return indent ? "(" + std::to_string(*indent) + ")" : std::string();
}

}  // namespace

std::optional<ListFormat> ListFormat::Parse(std::string_view text) {
  ListFormat f;
  std::string_view s = text;
  while (!s.empty()) {
    ListColumn c;
    if (!TakeNumber(s, &c.width)) return std::nullopt;
    // The tail starts after the width digits, so a later width change leaves every other byte of
    // the column as parsed.
    const std::string_view tail_start = s;
    if (s.empty() || !IsJustify(s.front())) return std::nullopt;
    c.justify = s.front();
    s.remove_prefix(1);
    if (!TakeIndent(s, &c.indent)) return std::nullopt;
    // A digit ends the modifiers and begins the next column's width. Digits inside a header are
    // safe, because "~" jumps straight to its closing "~".
    while (!s.empty() && !IsDigit(s.front())) {
      const char ch = s.front();
      if (ch == '|') {
        c.right_border = true;
        s.remove_prefix(1);
      } else if (ch == 'M' || ch == 'm') {
        c.resizable = true;
        s.remove_prefix(1);
      } else if (ch == '?') {
        c.question = true;
        s.remove_prefix(1);
      } else if (ch == '~') {
        const std::size_t end = s.find('~', 1);
        // A second header on one column is refused, and a second picture is refused in the same
        // way below.
        if (end == std::string_view::npos || c.header) return std::nullopt;
        c.header = std::string(s.substr(1, end - 1));
        s.remove_prefix(end + 1);
        if (!s.empty() && IsJustify(s.front())) {
          c.header_justify = s.front();
          s.remove_prefix(1);
          if (!TakeIndent(s, &c.header_indent)) return std::nullopt;
        }
      } else if (ch == '@') {
        const std::size_t end = s.find('@', 1);
        if (end == std::string_view::npos || c.picture) return std::nullopt;
        // The picture text keeps its opening "@" but not the closing one, e.g. "@S30" from
        // "@S30@"; Write adds the "@" back after token().
        c.picture = runtime::Picture::Read(s.substr(0, end));
        if (!c.picture) return std::nullopt;
        s.remove_prefix(end + 1);
      } else {
        return std::nullopt;
      }
    }
    c.written_tail = std::string(tail_start.substr(0, tail_start.size() - s.size()));
    f.columns_.push_back(std::move(c));
  }
  if (f.columns_.empty()) return std::nullopt;
  return f;
}

void ListFormat::SetWidth(std::size_t column, int width) {
  if (column < columns_.size()) {
    columns_[column].width = width;
    written_.reset();
  }
}

const std::string& ListFormat::Write() const {
  if (written_) return *written_;
  std::string& out = written_.emplace();
  for (const ListColumn& c : columns_) {
    out += std::to_string(c.width);
    // A parsed column's tail wins over its fields. Only a column with an empty tail is written
    // from its fields, in a fixed order.
    if (!c.written_tail.empty()) {
      out += c.written_tail;
      continue;
    }
    out += c.justify;
    out += IndentText(c.indent);
    if (c.right_border) out += '|';
    if (c.resizable) out += 'M';
    if (c.header) {
      out += '~' + *c.header + '~';
      if (c.header_justify) out += c.header_justify + IndentText(c.header_indent);
    }
    if (c.picture) out += c.picture->token() + '@';
    if (c.question) out += '?';
  }
  return out;
}

void ListFormat::FormatCellInto(std::size_t column, std::string_view value,
                                std::string& out) const {
  if (column >= columns_.size() || !columns_[column].picture) {
    out.assign(value);
  } else {
    columns_[column].picture->FormatInto(value, out);
  }
}

std::string_view ListFormat::FormatCellView(std::size_t column, std::string_view value,
                                            std::string& scratch) const {
  if (column >= columns_.size() || !columns_[column].picture) return value;
  const runtime::Picture& picture = *columns_[column].picture;
  if (picture.kind() == runtime::Picture::Kind::kString) {
    // Most cells fit their column's picture as they are.
    const auto size = static_cast<std::size_t>(picture.size());
    // A string picture only shortens the value, so the view can stay within `value`; a value no
    // longer than the size is returned whole.
    return value.size() <= size ? value : runtime::CutText(value, size);
  }
  // Every other picture writes new text, so the view points into `scratch` and is valid only until
  // `scratch` next changes.
  picture.FormatInto(value, scratch);
  return scratch;
}

std::string ListFormat::FormatCell(std::size_t column, std::string_view value) const {
  if (column >= columns_.size() || !columns_[column].picture) return std::string(value);
  return columns_[column].picture->Format(value);
}

}  // namespace windows

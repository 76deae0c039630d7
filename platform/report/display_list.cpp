/*
 * Writes a page as its text form and reads that text back. WritePage emits a "page" head line and
 * then one line per item, with Quote and Number formatting each field. ReadPage splits the text
 * into lines and hands each to a Words reader, building items through ReadBox and ReadItem. Words
 * keeps one position into its line, and each call skips spaces and then consumes one token, so
 * fields are read in exactly the order WritePage writes them. Blank lines are skipped, and any
 * malformed line makes the whole read give nullopt.
 */
#include "platform/report/display_list.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace report {
namespace {

// kLeft, and any value outside the three named ones, falls out of the switch to "left".
const char* AlignName(Align a) {
  switch (a) {
    case Align::kCenter:
      return "center";
    case Align::kRight:
      return "right";
    case Align::kLeft:
      break;
  }
  return "left";
}

// Exact, case-sensitive match, so "Left" or "middle" gives nullopt, which ReadItem treats as a bad
// line.
std::optional<Align> AlignOf(std::string_view name) {
  if (name == "left") return Align::kLeft;
  if (name == "center") return Align::kCenter;
  if (name == "right") return Align::kRight;
  return std::nullopt;
}

void Quote(std::string_view text, std::string* out) {
  *out += '"';
  // Runs without a character to escape go in whole.
  for (std::size_t at = 0; at < text.size();) {
    // find_first_of gives npos when nothing is left to escape; min turns that into size, so the
    // append takes the rest. For example, a"b is written as "a\"b".
    const std::size_t special = std::min(text.find_first_of("\"\\\n", at), text.size());
    out->append(text, at, special - at);
    if (special == text.size()) break;
    // A newline becomes the two characters \n; a quote or backslash is only prefixed, which
    // Words::Quoted undoes.
    const char c = text[special];
    *out += '\\';
    *out += c == '\n' ? 'n' : c;
    at = special + 1;
  }
  *out += '"';
}

// Appends " " and `n`.
void Number(int n, std::string* out) {
  // A 32-bit int needs at most 11 characters ("-2147483648"), well inside the buffer.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  *out += ' ';
  out->append(digits, end);
}

// Reads one line's words: bare words and quoted texts.
class Words {
 public:
  explicit Words(std::string_view line) : line_(line) {}

  // Stops at end of line or at a quote, so a quoted text is never taken for a word. A word ends
  // only at a space.
  std::optional<std::string_view> Word() {
    Skip();
    if (pos_ >= line_.size() || line_[pos_] == '"') return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ') ++pos_;
    return line_.substr(start, pos_ - start);
  }

  // The whole word must parse, so "12x" or an out-of-range value gives nullopt. The word is
  // consumed either way.
  std::optional<int> Number() {
    const std::optional<std::string_view> w = Word();
    if (!w) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), value);
    if (ec != std::errc() || end != w->data() + w->size()) return std::nullopt;
    return value;
  }

  // After a backslash, n gives a newline and any other character stands for itself. A line ending
  // before the closing quote gives nullopt.
  std::optional<std::string> Quoted() {
    Skip();
    if (pos_ >= line_.size() || line_[pos_] != '"') return std::nullopt;
    std::string out;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      const char c = line_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\' && pos_ + 1 < line_.size()) {
        const char next = line_[++pos_];
        out += next == 'n' ? '\n' : next;
      } else {
        out += c;
      }
    }
    return std::nullopt;  // unterminated
  }

  // Skips trailing spaces first, so a line may end in spaces and still count as ended.
  bool AtEnd() {
    Skip();
    return pos_ >= line_.size();
  }

 private:
  void Skip() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
  }
  // A view into the caller's text, which must outlive this reader.
  std::string_view line_;
  std::size_t pos_ = 0;
};

std::optional<Box> ReadBox(Words& w) {
  Box b;
  const auto x = w.Number(), y = w.Number(), width = w.Number(), height = w.Number();
  if (!x || !y || !width || !height) return std::nullopt;
  b = {*x, *y, *width, *height};
  return b;
}

// Text fields follow the box in this order: align, clip or wrap, quoted font name, points, bold as
// a number, and quoted text. For example: text 1050 1310 0 167 left clip "Arial" 10 0 "Location".
std::optional<DisplayItem> ReadItem(std::string_view kind, Words& w) {
  DisplayItem item;
  const std::optional<Box> box = ReadBox(w);
  if (!box) return std::nullopt;
  item.box = *box;
  if (kind == "text") {
    const auto align = w.Word();
    const auto wrap = w.Word();
    auto font = w.Quoted();
    const auto points = w.Number();
    const auto bold = w.Number();
    auto text = w.Quoted();
    if (!align || !AlignOf(*align) || !wrap || (*wrap != "clip" && *wrap != "wrap") || !font ||
        !points || !bold || !text) {
      return std::nullopt;
    }
    item.kind = DisplayItem::Kind::kText;
    item.align = *AlignOf(*align);
    item.wrap = *wrap == "wrap";
    // Any nonzero bold number reads as bold, though WritePage writes only 1 or 0.
    item.font = {std::move(*font), *points, *bold != 0};
    item.text = std::move(*text);
  } else if (kind == "line") {
    const auto pen = w.Number();
    if (!pen) return std::nullopt;
    item.kind = DisplayItem::Kind::kLine;
    item.pen = *pen;
  } else if (kind == "box") {
    const auto pen = w.Number();
    const auto fill = w.Number();
    if (!pen || !fill) return std::nullopt;
    item.kind = DisplayItem::Kind::kBox;
    item.pen = *pen;
    item.fill = *fill;
  } else {
    return std::nullopt;
  }
  // Words after the last field reject the line, as in "box 1 2 3 4 10 -1 extra".
  if (!w.AtEnd()) return std::nullopt;
  return item;
}

}  // namespace

std::string WritePage(const Page& page) {
  std::string out;
  // About what a line of a report's page takes, so the text grows rarely.
  out.reserve(32 + page.items.size() * 80);
  out += "page";
  Number(page.paper.width, &out);
  Number(page.paper.height, &out);
  out += '\n';
  for (const DisplayItem& i : page.items) {
    switch (i.kind) {
      case DisplayItem::Kind::kText:
        out += "text";
        break;
      case DisplayItem::Kind::kLine:
        out += "line";
        break;
      case DisplayItem::Kind::kBox:
        out += "box";
        break;
    }
    for (int n : {i.box.x, i.box.y, i.box.width, i.box.height}) Number(n, &out);
    switch (i.kind) {
      case DisplayItem::Kind::kText:
        out += ' ';
        out += AlignName(i.align);
        // The spaces on both sides let the quoted font name follow directly, and Number supplies
        // its own leading space.
        out += i.wrap ? " wrap " : " clip ";
        Quote(i.font.name, &out);
        Number(i.font.points, &out);
        out += i.font.bold ? " 1 " : " 0 ";
        Quote(i.text, &out);
        break;
      case DisplayItem::Kind::kLine:
        Number(i.pen, &out);
        break;
      case DisplayItem::Kind::kBox:
        Number(i.pen, &out);
        Number(i.fill, &out);
        break;
    }
    out += '\n';
  }
  return out;
}

// The first non-blank line must be a "page" head with positive sizes; item boxes are not
// range-checked.
std::optional<Page> ReadPage(std::string_view text) {
  Page page;
  bool first = true;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    // Without a newline the rest is the last line, so a final line needs no '\n'.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    Words w(line);
    const std::optional<std::string_view> kind = w.Word();
    if (!kind) {
      // Only a line of spaces counts as blank; a line starting with a quote has no kind and
      // rejects the page.
      if (w.AtEnd()) continue;  // a blank line
      return std::nullopt;
    }
    if (first) {
      const auto width = w.Number(), height = w.Number();
      if (*kind != "page" || !width || !height || *width <= 0 || *height <= 0 || !w.AtEnd()) {
        return std::nullopt;
      }
      page.paper = {*width, *height};
      first = false;
      continue;
    }
    std::optional<DisplayItem> item = ReadItem(*kind, w);
    if (!item) return std::nullopt;
    page.items.push_back(std::move(*item));
  }
  // Text with no head line, such as "" or only blank lines, is refused; a head with no items is a
  // valid empty page.
  if (first) return std::nullopt;
  return page;
}

}  // namespace report

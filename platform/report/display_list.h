#pragma once
// Pages as device-independent display lists: text, lines and boxes placed
// in thousandths of an inch from the paper's top-left corner. A page has
// a text form, one item a line, which is both the kept page file and what
// golden tests compare:
//
//   page 8500 11000
//   text 1050 1310 0 167 left clip "Arial" 10 0 "Location"
//   line 1031 2178 5900 0 10
//   box 1000 1260 6000 460 10 -1
//
// Text is UTF-8 inside double quotes, with \" \\ and \n escaped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/layout.h"

namespace report {

struct DisplayItem {
  enum class Kind { kText, kLine, kBox };
  Kind kind = Kind::kText;
  Box box{};
  std::string text{};
  FontSpec font{};
  Align align = Align::kLeft;
  bool wrap = false;  // text: word-wrapped inside its box (memos)
  int pen = 10;       // lines and boxes
  int fill = -1;      // boxes: 0xRRGGBB or -1
  friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

struct Page {
  Paper paper{};
  std::vector<DisplayItem> items{};
  friend bool operator==(const Page&, const Page&) = default;
};

std::string WritePage(const Page& page);
// The page of a text form, or nullopt when the text is not one.
std::optional<Page> ReadPage(std::string_view text);

}  // namespace report

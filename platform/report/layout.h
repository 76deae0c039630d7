#pragma once
// Report layouts as data: a page with its paper, its detail area and three
// bands (header, detail, footer), each holding items placed in thousandths
// of an inch from the band's top-left corner.
//
// The header prints at the top of every page, the detail band once per
// PRINT downwards from the detail area's top, the footer when the page
// closes. Header and footer positions are on the paper; the detail band
// takes its x from the detail area.

#include <string>
#include <vector>

namespace report {

// A rectangle in thousandths of an inch.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;  // text: 0 is as wide as the text (no clipping across)
  int height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct FontSpec {
  std::string name = "Arial";
  int points = 10;
  bool bold = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Align { kLeft, kCenter, kRight };

enum class ItemKind {
  kField,       // a value of the band's record under `picture`, clipped to its box
  kText,        // fixed text
  kBox,         // a rectangle with a border and maybe a fill
  kLine,        // from (x, y) to (x + width, y + height)
  kMemo,        // a value shown word-wrapped and clipped to its box
  kPageNumber,  // `text` is a pattern such as "pPage <<<#p"
};

struct BandItem {
  ItemKind kind = ItemKind::kText;
  Box box{};
  std::string text{};     // fixed text; page-number pattern
  std::string source{};   // fields and memos: the value's name ("URL:Location")
  std::string picture{};  // fields: "@S100", "@N2"; empty shows the value as it is
  Align align = Align::kLeft;
  int pen = 10;   // boxes and lines: the pen's width
  int fill = -1;  // boxes: 0xRRGGBB, or -1 for none
};

struct Band {
  Box box{};  // header and footer: on the paper; detail: only the height counts
  std::vector<BandItem> items{};
};

// Paper sizes in thousandths of an inch.
struct Paper {
  int width = 8500;
  int height = 11000;
  friend bool operator==(const Paper&, const Paper&) = default;
};
inline constexpr Paper kLetter{8500, 11000};
inline constexpr Paper kA4{8268, 11693};

struct ReportLayout {
  std::string name{};  // "PRINTURL:K_LOCATION$REPORT"
  FontSpec font{};     // every item's font
  Box detail_area{};   // where detail bands go, on the paper
  Band header{};
  Band detail{};
  Band footer{};
};

// How many detail bands fit a page of `layout` (at least 1).
int BandsPerPage(const ReportLayout& layout);

}  // namespace report

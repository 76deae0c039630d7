/*
 * Builds the report engine's layouts from three helpers. Caption places a header text by its
 * origin alone. Field ties a box to a named value and a picture. Footer gives every report the
 * same page-number band. The location layout swaps its two rows according to description_first.
 * The category layout puts a name field beside a memo, with ruled lines between them.
 */
#include "app/reports/report_layouts.h"

namespace sitlog {
namespace {

using report::BandItem;
using report::ItemKind;

// The box has no size, so only its x and y place the caption within the band.
BandItem Caption(std::string text, int x, int y) {
  return {.kind = ItemKind::kText, .box = {x, y, 0, 0}, .text = std::move(text)};
}

BandItem Field(std::string source, std::string picture, report::Box box) {
  return {.kind = ItemKind::kField,
          .box = box,
          .source = std::move(source),
          .picture = std::move(picture)};
}

// The band starts at 1000, 9000, so the page number lands at 1000 + 5250 = 6250 and 9000 + 30 =
// 9030 on the page; the layout test checks these figures.
report::Band Footer() {
  return {{1000, 9000, 6000, 219},
          {{.kind = ItemKind::kPageNumber, .box = {5250, 30, 700, 135}, .text = "pPage <<<#p"}}};
}

}  // namespace

report::ReportLayout LocationReportLayout(const std::string& name, const std::string& title,
                                          bool description_first) {
  // The two rows of the captions and of the detail band.
  const int location_caption = description_first ? 500 : 310;
  const int description_caption = description_first ? 310 : 500;
  const int category_caption = description_first ? 500 : 313;
  // In the detail band the upper row is at 52 and the lower row at 219. Category uses the
  // location's row and Keyword uses the description's. Rating sits at 42 when on the upper row, or
  // 219 when below.
  const int location_row = description_first ? 219 : 52;
  const int description_row = description_first ? 52 : 219;
  const int rating_row = description_first ? 219 : 42;
  report::ReportLayout l;
  l.name = name;
  l.font = {"Arial", 10};
  // The detail area starts at 1720, just below the header band, which ends at 1000 + 719 = 1719.
  l.detail_area = {1000, 1720, 6000, 7281};
  l.header = {{1000, 1000, 6000, 719},
              {
                  {.kind = ItemKind::kText, .box = {0, 20, 6000, 220}, .text = title},
                  {.kind = ItemKind::kBox, .box = {0, 260, 6000, 460}},
                  Caption("Location", 50, location_caption),
                  Caption("Description", 52, description_caption),
                  Caption("Category", 4479, category_caption),
                  Caption("Rating", 5469, category_caption),
                  Caption("Keyword", 4479, description_caption),
              }};
  // Each record takes 510 units, and the line at 458 underlines it; for the first record on a page
  // that line lands at 1720 + 458 = 2178.
  l.detail = {{0, 0, 6000, 510},
              {
                  Field("URL:Location", "@S100", {52, location_row, 4396, 167}),
                  Field("URL:Description", "@S100", {42, description_row, 4375, 167}),
                  Field("URL:Category", "@S30", {4469, location_row, 1125, 167}),
                  Field("URL:Rating", "@N2", {5667, rating_row, 271, 167}),
                  Field("URL:Keyword", "@s10", {4469, description_row, 1400, 170}),
                  {.kind = ItemKind::kLine, .box = {31, 458, 5900, 0}},
              }};
  l.footer = Footer();
  return l;
}

report::ReportLayout CategoryReportLayout(const std::string& name) {
  report::ReportLayout l;
  l.name = name;
  l.font = {"Arial", 10};
  // The category detail area starts at 1540, just below its header band, which ends at 1000 + 542.
  l.detail_area = {1000, 1540, 6000, 7458};
  l.header = {{1000, 1000, 6000, 542},
              {
                  {.kind = ItemKind::kText, .box = {0, 20, 6000, 220}, .text = "Categories"},
                  {.kind = ItemKind::kBox, .box = {10, 229, 6000, 280}},
                  {.kind = ItemKind::kLine, .box = {2375, 229, 0, 280}},
                  Caption("Category", 52, 313),
                  Caption("Description", 2458, 313),
              }};
  // Each category row draws a vertical rule at 2354 between the name and the memo, and a rule at
  // 281 under the row.
  l.detail = {
      {0, 0, 6104, 365},
      {
          {.kind = ItemKind::kLine, .box = {2354, 0, 0, 280}},
          Field("CAT:Category", "@s30", {52, 52, 2260, 167}),
          {.kind = ItemKind::kMemo, .box = {2427, 31, 3510, 208}, .source = "CAT:Description"},
          {.kind = ItemKind::kLine, .box = {10, 281, 6000, 0}},
      }};
  l.footer = Footer();
  return l;
}

}  // namespace sitlog

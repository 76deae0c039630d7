/*
 * Converts paper in thousandths of an inch to dialog units, and reads a paper size back from a
 * page file's head line.
 */
#include "platform/report/page_size.h"

#include <cmath>

#include "platform/report/display_list.h"

namespace report {

UnitSize PageInDialogUnits(const Paper& paper) {
  constexpr double kDotsPerInch = 96;
  constexpr double kPixelsPerUnitX = 1.5;
  constexpr double kPixelsPerUnitY = 1.625;
  // Letter width 8500 gives 8.5 × 96 / 1.5 = 544, and height 11000 gives 649.8, which rounds to
  // 650.
  return {static_cast<int>(std::lround(paper.width / 1000.0 * kDotsPerInch / kPixelsPerUnitX)),
          static_cast<int>(std::lround(paper.height / 1000.0 * kDotsPerInch / kPixelsPerUnitY))};
}

std::optional<Paper> PaperOfPageHead(std::string_view line) {
  // A head line alone is a valid page with no items.
  const std::optional<Page> page = ReadPage(line);
  if (!page) return std::nullopt;
  return page->paper;
}

}  // namespace report

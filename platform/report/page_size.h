#pragma once
// The size of a kept page as an image control reports it: the paper at 96
// dots per inch in dialog units of 1.5 by 1.625 pixels. One rule,
// independent of installed fonts, so that a preview lays out the same
// headless and on screen.

#include <optional>
#include <string_view>

#include "platform/report/layout.h"

namespace report {

struct UnitSize {
  int width = 0;
  int height = 0;
};

UnitSize PageInDialogUnits(const Paper& paper);
// The paper named by a page file's first line ("page 8500 11000").
std::optional<Paper> PaperOfPageHead(std::string_view line);

}  // namespace report

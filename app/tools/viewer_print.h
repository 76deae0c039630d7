#pragma once
// The text viewers' printout: every line of the list in order, one line a
// detail band in the system's fixed font, 35 lines a page, printed
// straight (no preview) through the printer settings of the moment. A
// line wider than the page area is clipped at its right edge.

#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace sitlog {

// "<MEMBER>$ASC1:REPORT".
report::ReportLayout ViewerReportLayout(const std::string& member);

// Prints `lines`. Returns "" or why the print failed.
std::string PrintViewerLines(const std::string& member, const std::vector<std::string>& lines);

}  // namespace sitlog

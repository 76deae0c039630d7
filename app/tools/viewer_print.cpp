/*
 * Builds a report layout with one detail band holding one text field, and prints a list of lines
 * through it, one band per line; a failed open returns its message before any line is printed.
 */
#include "app/tools/viewer_print.h"

#include "os/chartable.h"
#include "platform/report/report.h"

namespace sitlog {

report::ReportLayout ViewerReportLayout(const std::string& member) {
  report::ReportLayout l;
  l.name = os::Upper(member) + "$ASC1:REPORT";
  l.font = {"Fixedsys", 9, false};
  l.detail_area = {1000, 2500, 6000, 6000};
  l.detail.box = {0, 0, 6000, 167};
  // The field starts 104 in from the band's left and is 6000 - 104 wide, so its right edge meets
  // the band's at 6000.
  l.detail.items = {{.kind = report::ItemKind::kField,
                     .box = {104, 0, 6000 - 104, 167},
                     .source = "ASC1:Line",
                     .picture = "@s255"}};
  return l;
}

std::string PrintViewerLines(const std::string& member, const std::vector<std::string>& lines) {
  report::Report r(ViewerReportLayout(member));
  if (std::string problem = r.Open(report::Report::Mode::kPrintStraight); !problem.empty()) {
    return problem;
  }
  // One map serves every line: only its "ASC1:Line" entry changes before each Print.
  report::Values values;
  for (const std::string& line : lines) {
    values["ASC1:Line"] = line;
    r.Print(values);
  }
  // A failure while closing reaches the caller as the result too.
  return r.Close();
}

}  // namespace sitlog

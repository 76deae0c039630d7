#pragma once
// SITLOG's six reports, one row each: the procedure, the title printed in
// the header, the file, the view and the key order, the layout and the
// values of the file's record that the detail band shows.

#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/standard/procedure_table.h"
#include "platform/records/view.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"

namespace sitlog {

struct ReportSpec {
  ProcedureId id;
  std::string title;
  const GlobalFile& (*file)();
  const records::ViewDecl& (*view)();
  records::KeyRef (*key)();
  // Whether this thread's record is one the key leaves out (an optional
  // key has no entry for a blank value); those are printed first. Null
  // when the key has them all.
  bool (*left_out)();
  report::ReportLayout layout;
  // This thread's record of the file as the band's values.
  report::Values (*values)();
};

const std::vector<ReportSpec>& Reports();
// REQUIRES: `id` is one of the six reports.
const ReportSpec& ReportOf(ProcedureId id);

}  // namespace sitlog

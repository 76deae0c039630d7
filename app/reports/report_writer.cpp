#include "app/reports/report_writer.h"

namespace sitlog {

ReportWriter::ReportWriter(ReportRows& rows, report::Report& report,
                           std::function<void(const std::string&)> complain)
    : rows_(rows), report_(report), complain_(std::move(complain)) {}

bool ReportWriter::ReadNext() {
  if (rows_.Next(&values_) != ReportRows::Read::kRow) return false;
  ++processed_;
  return true;
}

StepResult ReportWriter::Begin() {
  total_ = rows_.Open();
  opened_ = true;
  if (!ReadNext()) return StepResult::kDone;  // nothing to print: no report
  if (const std::string problem = report_.Open(report::Report::Mode::kKeepPages);
      !problem.empty()) {
    complain_("The report's pages cannot be kept: " + problem);
    return StepResult::kFailed;
  }
  return StepResult::kMore;
}

StepResult ReportWriter::Step(std::int64_t budget) {
  for (std::int64_t n = 0; n < budget; ++n) {
    report_.Print(values_);
    if (!ReadNext()) return StepResult::kDone;
  }
  return StepResult::kMore;
}

void ReportWriter::Finish() {
  if (opened_) rows_.Close();
}

}  // namespace sitlog

/*
 * Prints the rows a ReportRows walk yields, in three calls: Begin opens the walk and reads the
 * first record, Step spends a budget of reads, and Finish closes the walk. A row just read waits
 * in values_ and is printed at the start of the next Step pass. The report's file is opened only
 * when the first row arrives, so a walk with no rows leaves no report. A failed open is passed to
 * complain_ and ends the walk with kFailed.
 */
#include "app/reports/report_writer.h"

namespace sitlog {

ReportWriter::ReportWriter(ReportRows& rows, report::Report& report,
                           std::function<void(const std::string&)> complain)
    : rows_(rows), report_(report), complain_(std::move(complain)) {}

bool ReportWriter::OpenReport() {
  if (const std::string problem = report_.Open(report::Report::Mode::kKeepPages);
      !problem.empty()) {
    complain_("The report's pages cannot be kept: " + problem);
    return false;
  }
  return true;
}

StepResult ReportWriter::Begin() {
  total_ = rows_.Open();
  opened_ = true;
  switch (rows_.Next(&values_)) {
    case ReportRows::Read::kRow:
      ++processed_;
      row_waiting_ = true;
      return OpenReport() ? StepResult::kMore : StepResult::kFailed;
    case ReportRows::Read::kSkipped:
      // A skipped first record leaves the report closed; Step opens it when a row comes.
      return StepResult::kMore;
    case ReportRows::Read::kEnd:
    case ReportRows::Read::kError:
      break;
  }
  return StepResult::kDone;  // nothing to print: no report
}

StepResult ReportWriter::Step(std::int64_t budget) {
  // Each pass costs one read, whether it prints a row or skips a record.
  for (std::int64_t n = 0; n < budget; ++n) {
    if (row_waiting_) {
      report_.Print(values_);
      row_waiting_ = false;
    }
    switch (rows_.Next(&values_)) {
      case ReportRows::Read::kRow:
        ++processed_;
        row_waiting_ = true;
        if (!report_.is_open() && !OpenReport()) return StepResult::kFailed;
        break;
      case ReportRows::Read::kSkipped:
        break;
      case ReportRows::Read::kEnd:
      case ReportRows::Read::kError:
        // A walk that printed nothing has no report to show: it ends as
        // an empty file does, with answer 2.
        return report_.is_open() ? StepResult::kDone : StepResult::kFailed;
    }
  }
  return StepResult::kMore;
}

void ReportWriter::Finish() {
  // Close runs only once Begin has called Open, as ReportRows requires.
  if (opened_) rows_.Close();
}

}  // namespace sitlog

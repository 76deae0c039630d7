#pragma once
// A report's run as the progress window drives it: the first record read
// when the window opens (nothing to read: no report at all), then one
// detail band per record into a report whose pages are kept for the
// preview. A timer event's budget counts the records read, printed or
// passed over. The report opens at the first record printed; a walk that
// ends before it prints none either. A read error ends the walk like its
// end: the pages so far are kept.
//
// REQUIRES: used on the report's procedure thread holding the run baton.

#include <cstdint>
#include <functional>
#include <string>

#include "app/reports/report_rows.h"
#include "app/standard/process_work.h"
#include "platform/report/report.h"

namespace sitlog {

class ReportWriter : public ProcessWork {
 public:
  // `complain` shows why the report could not be opened.
  ReportWriter(ReportRows& rows, report::Report& report,
               std::function<void(const std::string&)> complain);

  StepResult Begin() override;
  StepResult Step(std::int64_t budget) override;
  std::int64_t Done() const override { return processed_; }
  std::int64_t Total() const override { return total_; }
  void Finish() override;

 private:
  // Opens the report; false (after complaining) when it cannot keep pages.
  bool OpenReport();

  ReportRows& rows_;
  report::Report& report_;
  std::function<void(const std::string&)> complain_;
  report::Values values_;
  std::int64_t total_ = 0;
  std::int64_t processed_ = 0;
  bool opened_ = false;
  bool row_waiting_ = false;  // values_ holds a record still to print
};

}  // namespace sitlog

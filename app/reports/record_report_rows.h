#pragma once
// A report's rows over its view of the program's file, QUICKSCAN on for
// the walk. Records with no entry in an optional key (a blank location,
// description or category name) come first, where their blank value sorts,
// in record order; then the key order. So every record of the file is
// printed. The first walk reads every record and passes over (kSkipped)
// those the key has, one read at a time, so a timer event's budget also
// bounds a long stretch of them.
//
// REQUIRES: used on the report's procedure thread holding the run baton,
// with the report's file open on it.

#include "app/reports/report_rows.h"
#include "app/reports/report_table.h"
#include "platform/records/view.h"

namespace sitlog {

class RecordReportRows : public ReportRows {
 public:
  explicit RecordReportRows(const ReportSpec& spec);

  // RECORDS of the file; a failure to set the order or open the view
  // shows standard warning `kViewOpenError` (36) and the walk goes on as far as it can.
  std::int64_t Open() override;
  // A read error other than the end shows standard warning `kRecordRetrievalError` (35) naming the
  // file.
  Read Next(report::Values* out) override;
  void Close() override;

 private:
  void OpenPass(bool blank_pass);

  const ReportSpec& spec_;
  records::View view_;
  bool blank_pass_ = false;
};

}  // namespace sitlog

/*
 * Yields a report's rows from its view of the file, in at most two passes. Open counts the file's
 * records and opens the first pass. Next reads one record per call and, when the file-order pass
 * runs out, reopens the view in key order and goes on. Close turns QUICKSCAN off and closes the
 * view. The file-order pass runs only when the spec has a left_out test, and in it Next hands on
 * just the records that test picks.
 */
#include "app/reports/record_report_rows.h"

#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"

namespace sitlog {
namespace {

// The view opens for reading; others may read and write.
constexpr std::intptr_t kReportOpenMode = 0x22;

}  // namespace

RecordReportRows::RecordReportRows(const ReportSpec& spec) : spec_(spec), view_(spec.view()) {}

std::int64_t RecordReportRows::Open() {
  records::FileSend(spec_.file(), "QUICKSCAN=on");  // the answer tells nothing needed here
  const std::int64_t total = records::FileCountRecords(spec_.file());
  // A file-order pass comes first only when the spec has a left_out test; otherwise the walk
  // starts straight in key order.
  OpenPass(spec_.left_out != nullptr);
  return total;
}

void RecordReportRows::OpenPass(bool blank_pass) {
  blank_pass_ = blank_pass;
  // Closing first lets the same view be reopened when it moves from the file-order pass to the
  // key-order pass.
  if (view_.is_open()) view_.Close();
  if (blank_pass) {
    records::FileSet(spec_.file());
  } else {
    records::FileSetKey(spec_.key());
  }
  // The error code is checked after each step, so a failure shows the warning but the following
  // steps still run.
  if (di::ErrorCode() != 0) StandardWarning(Warning::kViewOpenError);
  view_.SetFilter("");
  if (di::ErrorCode() != 0) StandardWarning(Warning::kViewOpenError);
  view_.Open(kReportOpenMode);
  if (di::ErrorCode() != 0) StandardWarning(Warning::kViewOpenError);
}

ReportRows::Read RecordReportRows::Next(report::Values* out) {
  for (;;) {
    view_.Next();
    const std::int32_t code = di::ErrorCode();
    // The end of the file-order pass is not the end of the walk: the view reopens in key order and
    // the loop reads on.
    if (code == di::ErrRecordNotAvailable && blank_pass_) {
      OpenPass(false);
      continue;
    }
    if (code == di::ErrRecordNotAvailable) return Read::kEnd;
    if (code != 0) {
      StandardWarning(Warning::kRecordRetrievalError, spec_.file().label());
      return Read::kError;
    }
    // In the file-order pass, a record the left_out test does not pick is passed over one per
    // call. That way it still counts against the timer event's budget.
    if (blank_pass_ && !spec_.left_out()) return Read::kSkipped;
    *out = spec_.values();
    return Read::kRow;
  }
}

void RecordReportRows::Close() {
  records::FileSend(spec_.file(), "QUICKSCAN=off");
  if (view_.is_open()) view_.Close();
}

}  // namespace sitlog

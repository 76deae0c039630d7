#pragma once
// The records a report prints, in its order, as the values its bands
// show. The record-backed rows read a view of the program's files; tests
// give rows of their own.

#include <cstdint>

#include "platform/report/report.h"

namespace sitlog {

class ReportRows {
 public:
  // kSkipped: a record was read that this place of the walk does not
  // print (it comes later); the read counts against a timer event's
  // budget all the same.
  enum class Read { kRow, kSkipped, kEnd, kError };

  ReportRows() = default;
  ReportRows(const ReportRows&) = delete;
  ReportRows& operator=(const ReportRows&) = delete;
  virtual ~ReportRows() = default;

  // Starts the walk; returns the number of records to print.
  virtual std::int64_t Open() = 0;
  // Reads one record: its values (kRow) or kSkipped. kError: the reason
  // was already shown.
  virtual Read Next(report::Values* out) = 0;
  // Ends the walk; runs once after Open, however the walk ended.
  virtual void Close() = 0;
};

}  // namespace sitlog

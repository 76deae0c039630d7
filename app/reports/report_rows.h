#pragma once
// The records a report prints, in its order, as the values its bands
// show. The record-backed rows read a view of the program's files; tests
// give rows of their own.

#include <cstdint>

#include "platform/report/report.h"

namespace sitlog {

class ReportRows {
 public:
  enum class Read { kRow, kEnd, kError };

  ReportRows() = default;
  ReportRows(const ReportRows&) = delete;
  ReportRows& operator=(const ReportRows&) = delete;
  virtual ~ReportRows() = default;

  // Starts the walk; returns the number of records to print.
  virtual std::int64_t Open() = 0;
  // The next record's values. kError: the reason was already shown.
  virtual Read Next(report::Values* out) = 0;
  // Ends the walk; runs once after Open, however the walk ended.
  virtual void Close() = 0;
};

}  // namespace sitlog

#pragma once
// The six report procedures. Each runs on a thread of its own: it walks
// its file in the report's order in the progress window ("Generating
// Report", kReportRecordsPerCycle records a timer event), keeps the pages,
// shows them in
// ReportPreview, and prints them when the user chose Print. A cancelled or
// empty report shows no preview and prints nothing. CallResponse: 1 when
// the walk reached its end, else 2.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>

#include "app/reports/report_rows.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"

namespace sitlog {

// The records each timer event reads, printed or passed over (the first
// walk of a report whose key leaves blanks out reads every record).
// kRecordsPerCycle (25) a hundredth of a second would keep 40,000
// locations waiting on the timer for more than sixteen seconds, while a
// thousand records are still a few milliseconds of work, so the window
// stays responsive.
inline constexpr std::int64_t kReportRecordsPerCycle = 1000;

// The report `id` (one of the six) over `rows`; the procedures pass the
// rows of its view. `records_per_cycle` is the budget of a timer event
// (tests and benchmarks give others); `figures`, when given, is told of
// every timer event's work.
void PrintReport(ProcedureId id, ReportRows& rows,
                 std::int64_t records_per_cycle = kReportRecordsPerCycle,
                 ProgressFigures* figures = nullptr);
void PrintReport(ProcedureId id);
// The report `id` over the rows of its view with another budget.
void PrintReportWithBudget(ProcedureId id, std::int64_t records_per_cycle,
                           ProgressFigures* figures = nullptr);

void PrintURL_K_Location();
void PrintURL_K_Category();
void PrintURL_K_Rating();
void PrintURL_K_Keyword();
void PrintURL_K_Description();
void PrintCAT_K_Category();

}  // namespace sitlog

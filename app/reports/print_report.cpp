/*
 * Runs one report from its file to the preview. The file is opened, then a ReportWriter feeds the
 * rows into a report engine from the progress window, reading a budget of records each timer
 * event. When the walk reaches its end, the last page is closed and the kept pages go to
 * ReportPreview, whose print callback prints them. The entry points narrow down in steps: each
 * named procedure calls PrintReport(id), which uses the default budget. PrintReportWithBudget
 * builds the rows over the report's view and hands them to the general PrintReport.
 */
#include "app/reports/print_report.h"

#include <string>

#include "app/reports/record_report_rows.h"
#include "app/reports/report_preview.h"
#include "app/reports/report_table.h"
#include "app/reports/report_writer.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "platform/report/report.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// The writer and the closing report both report problems through this function, each in an
// exclamation box titled "Report".
void Complain(const std::string& text) {
  windows::Message(text, "Report", windows::Icon::kExclamation);
}

}  // namespace

void PrintReport(ProcedureId id, ReportRows& rows, std::int64_t records_per_cycle,
                 ProgressFigures* figures) {
  // The procedure opens the report's own file, so the view behind the rows can read it during the
  // walk.
  const ReportSpec& spec = ReportOf(id);
  Procedure p(std::string(ProcedureName(id)), {&spec.file()});
  p.OpenFiles();
  report::Report report(spec.layout);
  ReportWriter writer(rows, report, Complain);
  // The walk's result becomes the procedure's response; 1 means it reached its end, and any other
  // value leaves the report without a preview.
  p.LocalResponse = RunProgressProcess(writer, ProgressOptions{.title = "Generating Report",
                                                               .upper_text = "",
                                                               .budget = records_per_cycle,
                                                               .figures = figures});
  // Only a completed walk ends its last page and shows the preview, so a cancelled walk prints
  // nothing.
  if (p.LocalResponse == 1) {
    report.EndPage();
    // The pages print from the preview, which stays open when they could
    // not be, so the user can set a printer up and try again.
    ReportPreview(report.page_list(), [&report] { return report.PrintKept(); });
  }
  // The report is closed on every path, whether or not the walk finished; a non-empty problem text
  // from closing is shown to the user.
  if (const std::string problem = report.Close(); !problem.empty()) Complain(problem);
}

void PrintReportWithBudget(ProcedureId id, std::int64_t records_per_cycle,
                           ProgressFigures* figures) {
  RecordReportRows rows(ReportOf(id));
  PrintReport(id, rows, records_per_cycle, figures);
}

void PrintReport(ProcedureId id) { PrintReportWithBudget(id, kReportRecordsPerCycle); }

// Each named procedure is the general report run with its own ProcedureId and the default budget
// of kReportRecordsPerCycle.
void PrintURL_K_Location() { PrintReport(ProcedureId::kPrintByLocation); }
void PrintURL_K_Category() { PrintReport(ProcedureId::kPrintByCategory); }
void PrintURL_K_Rating() { PrintReport(ProcedureId::kPrintByRating); }
void PrintURL_K_Keyword() { PrintReport(ProcedureId::kPrintByKeyword); }
void PrintURL_K_Description() { PrintReport(ProcedureId::kPrintByDescription); }
void PrintCAT_K_Category() { PrintReport(ProcedureId::kPrintCategories); }

}  // namespace sitlog

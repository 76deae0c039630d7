#pragma once
// The six report procedures. Each runs on a thread of its own: it walks
// its file in the report's order in the progress window ("Generating
// Report", 25 records a timer event), keeps the pages, shows them in
// ReportPreview, and prints them when the user chose Print. A cancelled or
// empty report shows no preview and prints nothing. CallResponse: 1 when
// the walk reached its end, else 2.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include "app/frame/procedure_table.h"
#include "app/reports/report_rows.h"

namespace sitlog {

// The report `id` (one of the six) over `rows`; the procedures pass the
// rows of its view.
void PrintReport(ProcedureId id, ReportRows& rows);
void PrintReport(ProcedureId id);

void PrintURL_K_Location();
void PrintURL_K_Category();
void PrintURL_K_Rating();
void PrintURL_K_Keyword();
void PrintURL_K_Description();
void PrintCAT_K_Category();

}  // namespace sitlog

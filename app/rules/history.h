#pragma once
// The history of export and import file names (HistoryFile, "URL_Y") and
// the drop lists the export and import windows fill from it and from the
// categories. The history stays short: once it holds ten names, each name
// added gives up the oldest of its own type.
//
// REQUIRES: called on a procedure thread holding the run baton, with
// HistoryFile (and for the category list Categories) open on this thread.

#include <string_view>

#include "platform/records/view.h"
#include "platform/windows/use_binding.h"
#include "platform/windows/window_model.h"

namespace sitlog {

// The types of history records.
inline constexpr std::string_view kExportHistory = "Export";
inline constexpr std::string_view kImportHistory = "Import";

// Records `name` under `type` with today's date and the time now, first
// deleting the type's oldest record when the file holds more than nine.
// A name longer than HIS:FieldContents holds is not recorded: cut, it
// would later be offered as another file. An ADD that finds the same
// record (40) is passed over; any other failure shows the STOP "Error
// adding to file history: " with the error text (Abort ends the program).
void AddToHistory(std::string_view type, std::string_view name);

// Fills `rows` with the distinct names of `type` from `view` (a view of
// HistoryFile over HIS:FieldContents), sorted, reading through the record
// buffer: HIS:FieldContents keeps the value it held and control `field`
// selects the row equal to it, or with a blank value the first row, which
// then becomes the value. A view that does not open shows warning `kViewOpenError` (36) and
// leaves the list empty; a read error shows warning `kRecordRetrievalError` (35) naming "History",
// posts CloseWindow and ends the fill.
void FillHistoryList(records::View& view, std::string_view type, windows::WindowModel& window,
                     int field, windows::TableSource& rows);

// The same over `view` of Categories with CAT:Category: every category
// that passes `filter` (filter text of the view; empty: all), sorted; a
// blank CAT:Category selects no row; a read error names "Categories".
void FillCategoryList(records::View& view, windows::WindowModel& window, int field,
                      windows::TableSource& rows, std::string_view filter = {});

}  // namespace sitlog

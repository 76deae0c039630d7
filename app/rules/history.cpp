/*
 * Keeps a short history of names by type in HistoryFile and fills drop lists from views over it or
 * over Categories. AddToHistory gives up the type's oldest record once ten or more are held, then
 * adds the new one stamped with today's date and the clock. Fill saves the bound record field,
 * walks a filtered view collecting distinct names, restores the field and redisplays the control.
 * Every step reads the shared driver error state right after its call, so the order of calls
 * decides which error a check sees.
 */
#include "app/rules/history.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// Enough records: from the tenth on, each addition gives one up.
constexpr std::intptr_t kHistoryKept = 9;
// OPEN(view) mode of the fills: read only, deny none.
constexpr std::intptr_t kFillOpenMode = 0x22;

// value is a span into the record buffer: each Next fills it, and AssignText writes the held value
// back into it.
struct FillSpec {
  const GlobalFile* file;
  std::string filter;
  std::span<char> value;  // the record field the walk reads and the list shows
  std::string label;      // of warning `kRecordRetrievalError` (35)
  bool blank_selects_first;
};

std::string Clipped(std::span<const char> bytes) {
  return std::string(runtime::Clip(std::string_view(bytes.data(), bytes.size())));
}

void Fill(records::View& view, const FillSpec& spec, windows::WindowModel& window, int field,
          windows::TableSource& rows) {
  // Saved before the walk because every Next overwrites this same field.
  const std::string held = Clipped(spec.value);
  std::vector<std::string> names;
  records::FileSet(*spec.file);
  if (di::ErrorCode() == 0) view.SetFilter(spec.filter);
  if (di::ErrorCode() == 0) view.Open(kFillOpenMode);
  if (di::ErrorCode() != 0) {
    StandardWarning(Warning::kViewOpenError);
  } else {
    for (;;) {
      view.Next();
      // Not-available is the walk's normal end; any other error warns, posts CloseWindow and keeps
      // the names read so far.
      if (di::ErrorCode() == di::ErrRecordNotAvailable) break;
      if (di::ErrorCode() != 0) {
        StandardWarning(Warning::kRecordRetrievalError, spec.label);
        runtime::Post(windows::event::CloseWindow, 0, 0);
        break;
      }
      std::string name = Clipped(spec.value);
      const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        return runtime::CompareText(n, name) == 0;
      });
      if (!listed) names.push_back(std::move(name));
    }
  }
  if (view.is_open()) view.Close();
  // Stable, so names that CompareText finds equal keep read order; duplicates were already
  // dropped, keeping the first spelling read.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return runtime::CompareText(a, b) < 0;
  });

  rows.rows.clear();
  for (const std::string& name : names) rows.rows.push_back({name});
  runtime::AssignText(spec.value, held);
  if (held.empty() && spec.blank_selects_first && !names.empty()) {
    runtime::AssignText(spec.value, names.front());
  }
  // The drop list selects the row equal to its value when shown.
  window.Display(field);
}

}  // namespace

void AddToHistory(std::string_view type, std::string_view name) {
  HistoryRecord& his = HIS();
  if (name.size() > his.FieldContents.bytes().size()) return;
  // More than nine means ten or more: with ten held, one of the type is given up before the new
  // one is added.
  if (records::FileCountRecords(HistoryFile()) > kHistoryKept) {
    // The key orders date and time downwards, and a cleared date and time
    // are the lowest: SET puts the type's oldest record just before.
    records::ClearRecord(HistoryFile());
    his.Type = type;
    records::FileSetKeyValue(HIS_KeyType());
    if (di::ErrorCode() == 0) records::FilePrevious(HistoryFile());
    // Deletes only when the record found is of this type; with none of it held, nothing goes and
    // the file grows past ten.
    if (di::ErrorCode() == 0 && his.Type == type) records::FileDelete(HistoryFile());
  }
  records::ClearRecord(HistoryFile());
  his.Date = static_cast<std::int32_t>(runtime::Today());
  his.Time = static_cast<std::int32_t>(runtime::ClockNow());
  his.Type = type;
  his.FieldContents = name;
  records::FileAdd(HistoryFile());
  const std::int32_t code = di::ErrorCode();
  // An ADD that gives a duplicate key is passed over silently; only other failures stop.
  if (code != 0 && code != di::ErrCreatesDuplicateKey) {
    windows::Stop("Error adding to file history: " + di::ErrorMessage());
  }
}

void FillHistoryList(records::View& view, std::string_view type, windows::WindowModel& window,
                     int field, windows::TableSource& rows) {
  Fill(view,
       {&HistoryFile(), "HIS:Type='" + std::string(type) + "'", HIS().FieldContents.bytes(),
        "History", true},
       window, field, rows);
}

void FillCategoryList(records::View& view, windows::WindowModel& window, int field,
                      windows::TableSource& rows, std::string_view filter) {
  Fill(view, {&Categories(), std::string(filter), CAT().Category.bytes(), "Categories", false},
       window, field, rows);
}

}  // namespace sitlog

#pragma once
// ExportFile: the export process. Called directly by the export window on
// its own thread, it takes a snapshot of the export settings, refuses
// settings it cannot export (a message, answer 2, no file touched), opens
// CatHTML, Categories and SITLOG through the file-open check, and runs the
// writer in the progress window. CallResponse: 1 when every location was
// read, 2 after a cancel, a close, a refusal, a failed open, or when there
// was no location at all.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>

#include "app/export/export_settings.h"
#include "app/standard/progress_process.h"

namespace sitlog {

// The bytes of locations each timer event writes out. The import's budget:
// a thousand bytes a hundredth of a second would keep 40,000 locations
// waiting on the timer for more than two and a half minutes, while a
// quarter of a megabyte is still a few milliseconds of work, so the window
// stays responsive.
inline constexpr std::int64_t kExportBytesPerCycle = 256 * 1024;

// The export settings of the shared globals and this thread's category
// record, with today's date under "@d4".
ExportSettings SnapshotExportSettings();

void ExportFile();
// The same with another budget per timer event (tests and benchmarks),
// telling `figures` when given.
void ExportFileWithBudget(std::int64_t bytes_per_cycle, ProgressFigures* figures = nullptr);

}  // namespace sitlog

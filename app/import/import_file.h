#pragma once
// ImportFile: the import process. Called directly by the import window on
// its own thread, it takes a snapshot of the import settings, opens
// Categories and SITLOG through the file-open check and runs the location
// extractor over the input's lines in the progress window. The input is
// opened for reading only, never created; a failed open shows the box and
// answers 2. CallResponse: 1 when the input was read to its end, 2 after a
// cancel, a close, a failed open or read, an unknown type, or when the
// input holds no line.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "app/import/import_settings.h"
#include "app/standard/progress_process.h"

namespace sitlog {

// How long one timer slice may work, the commit of its transaction
// included: the window answers the user between slices, and two stations
// importing into one folder take turns that often.
inline constexpr std::chrono::milliseconds kImportSliceTime{100};
// A byte budget that leaves the end of every slice to its time.
inline constexpr std::int64_t kImportWholeSlice = std::numeric_limits<std::int64_t>::max();

// What the user is told at the end of a run that passed over `count`
// locations longer than their field.
std::string TooLongLocationsText(std::int64_t count);

// ImportName, ImportType, ImportCategories and this thread's CAT:Category.
ImportSettings SnapshotImportSettings();

// What a run measured, for the benchmark.
using ImportRunFigures = ProgressFigures;

void ImportFile();
// The same with a byte budget per timer slice besides its time, and
// another time (tests and benchmarks), telling `figures` when given.
void ImportFileWithBudget(std::int64_t bytes_per_cycle, ImportRunFigures* figures = nullptr,
                          std::chrono::milliseconds slice_time = kImportSliceTime);

}  // namespace sitlog

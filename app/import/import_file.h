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

#include <cstdint>

#include "app/import/import_settings.h"
#include "app/standard/progress_process.h"

namespace sitlog {

// The bytes of input each timer event reads (whole lines, so one event
// may read more).
inline constexpr std::int64_t kImportBytesPerCycle = 256 * 1024;

// ImportName, ImportType, ImportCategories and this thread's CAT:Category.
ImportSettings SnapshotImportSettings();

// What a run measured, for the benchmark.
using ImportRunFigures = ProgressFigures;

void ImportFile();
// The same with another budget per timer event (tests and benchmarks),
// telling `figures` when given.
void ImportFileWithBudget(std::int64_t bytes_per_cycle, ImportRunFigures* figures = nullptr);

}  // namespace sitlog

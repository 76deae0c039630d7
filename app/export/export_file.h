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

#include "app/export/export_settings.h"

namespace sitlog {

// The export settings of the shared globals and this thread's category
// record, with today's date under "@d4".
ExportSettings SnapshotExportSettings();

void ExportFile();

}  // namespace sitlog

#pragma once
// The Siteloft side of the export and report benchmarks: the generated
// locations stored in the location file of the current folder, and the
// "HTML - Table" export of them through ExportFile.
//
// REQUIRES: called on a procedure thread holding the run baton (inside
// `runtime::Runtime::StartMain`), the current folder being the database's.

#include <cstdint>
#include <string>
#include <vector>

#include "app/standard/progress_process.h"
#include "bench/lgr_sqlite/location_records.h"

namespace bench {

// Stores `rows` in a fresh location file (one STREAM batch); returns the
// number stored, or -1 when the file did not open.
std::int64_t StoreLocations(const std::vector<LocationRecord>& rows);

struct ExportFigures {
  bool completed = false;  // the export answered 1
  double seconds = 0;      // from the call until ExportFile returned
  sitlog::ProgressFigures events;
};

// Exports every location as "HTML - Table" (all categories, site
// information and ratings on) to `name` through ExportFile with
// `bytes_per_cycle` a timer event.
ExportFigures ExportTable(const std::string& name, std::int64_t bytes_per_cycle);

// The location rows of an "HTML - Table" page.
std::int64_t CountTableRows(const std::string& path);

}  // namespace bench

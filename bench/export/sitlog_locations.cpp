/*
 * Fills a fresh location file with generated rows in batched transactions, runs the "HTML - Table"
 * export through a procedure call with a byte budget per timer event while timing it, and counts
 * the table rows the written page holds.
 */
#include "bench/export/sitlog_locations.h"

#include <chrono>
#include <fstream>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/export/export_file.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"

namespace bench {

std::int64_t StoreLocations(const std::vector<LocationRecord>& rows) {
  using namespace sitlog;
  records::FileCreate(SITLOG());
  records::FileOpen(SITLOG(), 0x22);
  // -1 means the file did not open, and no row is stored.
  if (di::ErrorCode() != 0) return -1;
  // In transactions of a few thousand ADDs: a stream of ADDs still
  // committed each one.
  constexpr std::size_t kBatch = 4000;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LocationRecord& r = rows[i];
    // A transaction opens at each multiple of kBatch and is committed after its last row or after
    // the final row: for 10,000 rows, commits follow rows 4,000, 8,000 and 10,000.
    if (i % kBatch == 0 && records::Logout(1, SITLOG()) != 0) return -1;
    records::ClearRecord(SITLOG());
    URL().Location = r.location;
    URL().Description = r.description;
    URL().Category = r.category;
    URL().Rating.set(r.rating);
    URL().Keyword = r.keyword;
    SetMemoText(SITLOG(), r.site_info);
    records::FileAdd(SITLOG());
    if (((i + 1) % kBatch == 0 || i + 1 == rows.size()) && records::Commit() != 0) return -1;
  }
  const auto stored = static_cast<std::int64_t>(records::FileCountRecords(SITLOG()));
  records::FileClose(SITLOG());
  return stored;
}

ExportFigures ExportTable(const std::string& name, std::int64_t bytes_per_cycle) {
  sitlog::SharedGlobals& g = sitlog::Globals();
  g.ExportName = name;
  g.ExportType = "HTML - Table";
  g.ExportCategories = "All";
  g.ExportSiteInfo = 1;
  g.ExportRatings = 1;
  ExportFigures f;
  const auto start = std::chrono::steady_clock::now();
  // The timed span covers the whole procedure call around the export, not only the writing.
  const std::int32_t response =
      sitlog::CallProcedure(0, [&] { sitlog::ExportFileWithBudget(bytes_per_cycle, &f.events); });
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.completed = response == 1;
  return f;
}

std::int64_t CountTableRows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::int64_t rows = 0;
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 is a prefix test: only lines that start with the row tag are counted.
    if (line.rfind("<tr><td><li><a href=", 0) == 0) ++rows;
  }
  return rows;
}

}  // namespace bench

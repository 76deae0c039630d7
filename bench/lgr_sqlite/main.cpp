// bench_lgr_sqlite: the LGR driver against SQLite on SITLOG's location
// file, both in one process, in one folder, on the same records, with equal
// durability. Prints a table of times and their ratios; exits non-zero when
// a side fails or the two sides did not read or write the same records.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>

#include "bench/lgr_sqlite/bench_options.h"
#include "bench/lgr_sqlite/filesystem_type.h"
#include "bench/lgr_sqlite/lgr_side.h"
#include "bench/lgr_sqlite/sqlite_side.h"
#include "bench/lgr_sqlite/workloads.h"

namespace {

// A fresh folder inside `parent`; empty on failure.
std::string FreshFolder(const std::string& parent) {
  // A failure here is ignored: if the parent cannot be made, mkdtemp fails next and the empty
  // answer reports it.
  std::error_code err;
  std::filesystem::create_directories(parent, err);
  std::string pattern = parent + "/lgr_sqlite.XXXXXX";
  // mkdtemp creates the folder and rewrites the trailing XXXXXX in place, which is why the pattern
  // is a writable string.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  // Made absolute, so the printed folder and the sides' file paths do not depend on the working
  // directory.
  return std::filesystem::absolute(pattern, err).string();
}

void PrintHeader(const bench::BenchOptions& o, const std::string& folder) {
  std::printf(
      "LGR against SQLite on the location file (397-byte record, 6 keys, 1000-byte memo)\n");
  std::printf(
      "N = %zu records; %zu added and deleted with one commit each; %d repetition%s"
      " (median; the side that goes first alternates)%s\n",
      o.records, o.single, o.repetitions, o.repetitions == 1 ? "" : "s",
      o.quick ? "; quick run: the times mean nothing" : "");
  std::printf("folder: %s\n", folder.c_str());
  std::printf("filesystem: %s%s\n", bench::FilesystemType(folder).c_str(),
              bench::IsMemoryFilesystem(folder)
                  ? " -- held in memory: flushes cost nothing, the times show CPU cost only"
                  : "");
  std::printf(
      "LGR: through the driver's dispatch; each changing statement commits "
      "(journal, two flushes at the commit point); batches are LOGOUT ... COMMIT; "
      "opened read/write, deny none\n");
  std::printf(
      "SQLite %s: %s; auto_vacuum=INCREMENTAL; prepared statements kept per connection; one "
      "commit per statement (autocommit), batches in BEGIN ... COMMIT\n",
      sqlite3_libversion(), bench::SqliteSide::Settings().c_str());
  std::printf(
      "sync/c: flushes per commit (LGR: through its file layer; SQLite: xSync "
      "through a counting VFS, with the folder sync of a new journal)\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchOptions options;
  int exit_code = 0;
  // When parsing says the run should stop, the code it set becomes the exit status.
  if (!bench::ParseBenchOptions(argc, argv, &options, &exit_code)) return exit_code;

  const std::string folder = FreshFolder(options.parent);
  if (folder.empty()) {
    std::fprintf(stderr, "bench_lgr_sqlite: cannot make a folder in %s\n", options.parent.c_str());
    // Status 2 tells a setup failure apart from status 1, which means a side failed or the sides
    // disagree.
    return 2;
  }
  PrintHeader(options, folder);
  // Flushed so the header shows before anything the workloads write, even when stdout is a pipe
  // and block-buffered.
  std::fflush(stdout);

  std::vector<bench::ResultRow> rows;
  std::vector<bench::SizeRow> sizes;
  bool ok = false;
  {
    bench::LgrSide lgr(folder);
    bench::SqliteSide sqlite(folder, bench::SqliteSide::Vacuum::kIncremental);
    ok = bench::RunWorkloads(options, lgr, sqlite, &rows, &sizes);
  }
  // The tables print even when a side failed, so whatever rows were collected still show.
  bench::PrintResultTable(rows);
  bench::PrintSizeTable(sizes);

  // With keep set, the folder and its files stay for inspection. Removal errors are ignored.
  if (!options.keep) {
    std::error_code err;
    std::filesystem::remove_all(folder, err);
  }
  if (!ok) {
    std::printf("\nFAILED: a side failed or the sides disagree (see above)\n");
    return 1;
  }
  std::printf("\nBoth sides agree on every workload.\n");
  return 0;
}

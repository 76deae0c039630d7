// bench_merge: 40,000 locations merged from another database into an empty
// one through ImportURLProcess, and a 40,000-record old location file
// upgraded through UpgradeSITLOG, each on the headless backend and the
// system clock (every timer event waits its real hundredth). The peer is
// SQLite doing the merge's work with the schema, indexes and folding
// collation of bench/lgr_sqlite: ATTACH of a source database holding the
// same locations (filled beforehand, untimed), then one INSERT OR IGNORE
// ... SELECT into an empty database. Prints both sides, the ratios and the
// longest timer event.
//
//   bench_merge            40,000 locations
//   bench_merge --quick    500; checks that every location arrived on
//                          every side; the times mean nothing
//
// Exits non-zero when a side fails or a location is missing.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/merge/import_sitlog.h"
#include "app/merge/upgrades.h"
#include "app/standard/procedure.h"
#include "bench/common/fresh_folder.h"
#include "bench/common/kept_input.h"
#include "bench/export/sitlog_locations.h"
#include "bench/lgr_sqlite/fold_collation.h"
#include "bench/lgr_sqlite/location_records.h"
#include "bench/lgr_sqlite/sqlite_side.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/window_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers the seconds on the steady clock since `start`, as a fraction; both Siteloft timings and
// the SQLite timing come from it.
double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Makes `folder` and any missing parents, ignoring a creation error, then changes into it; only
// the chdir decides the answer, so an existing folder is fine. The record files below are created
// and opened relative to the current folder, so each job must enter its folder first.
bool Enter(const std::string& folder) {
  std::error_code err;
  std::filesystem::create_directories(folder, err);
  return ::chdir(folder.c_str()) == 0;
}

// Stores `records` in `file` of the current folder, created fresh, in one
// transaction frame; returns the number stored.
template <class Setter>
std::int64_t FillFile(const sitlog::GlobalFile& file,
                      const std::vector<bench::LocationRecord>& rows, Setter fill) {
  records::FileCreate(file);
  records::FileOpen(file, 0x22);
  // The open's error code is checked here, after create and open, so a failing create also shows
  // up at this point.
  if (di::ErrorCode() != 0) return -1;
  // Logout opens the transaction frame that takes every add below; with the single Commit that
  // follows, the whole fill is one commit. A nonzero answer from either gives -1.
  if (records::Logout(1, file) != 0) return -1;
  for (const bench::LocationRecord& r : rows) {
    // Each record starts from a cleared buffer, so a field the setter leaves alone does not carry
    // over from the previous record.
    records::ClearRecord(file);
    fill(r);
    records::FileAdd(file);
  }
  if (records::Commit() != 0) return -1;
  // The count is read from the file after the commit, so it reports what the file holds rather
  // than how many adds ran.
  const auto stored = static_cast<std::int64_t>(records::FileCountRecords(file));
  records::FileClose(file);
  return stored;
}

// Answers -1 when the open reports an error; otherwise the file's record count, read between the
// open and the close.
std::int64_t Count(const sitlog::GlobalFile& file) {
  records::FileOpen(file, 0x40);
  if (di::ErrorCode() != 0) return -1;
  const auto n = static_cast<std::int64_t>(records::FileCountRecords(file));
  records::FileClose(file);
  return n;
}

// The counts stay 0 when a job is never reached, which main's final check treats as a failure.
struct SiteloftFigures {
  std::int64_t source = 0, merged = 0, old = 0, upgraded = 0;
  double merge_seconds = 0, upgrade_seconds = 0;
  sitlog::CopyCounts merge, upgrade;
};

// Both Siteloft jobs run in one main procedure, in order: store the locations in work/source,
// import them into work/target, then fill an old file in work/upgrade and upgrade it. A failed
// Enter ends the procedure early.
SiteloftFigures SiteloftSide(const std::string& work,
                             const std::vector<bench::LocationRecord>& rows) {
  SiteloftFigures f;
  windows::headless::HeadlessBackend backend;
  ::setenv("SITLOG_INI_DIR", work.c_str(), 1);
  runtime::Runtime rt;  // the system clock
  windows::InstallBackend(&backend);
  rt.StartMain("Main", [&] {
    using namespace sitlog;
    if (!Enter(work + "/source")) return;
    f.source = bench::StoreLocations(rows);
    if (!Enter(work + "/target")) return;
    // The source is named by full path because the current folder is now work/target.
    Globals().WorkFileName = work + "/source/URL_L.LGR";
    auto start = Clock::now();
    // Only the import call is timed; counting its result happens after the clock stops.
    CallProcedure(0, [&] { ImportURLProcessWithBudget(kCopyWholeSlice, &f.merge); });
    f.merge_seconds = Since(start);
    f.merged = Count(SITLOG());

    if (!Enter(work + "/upgrade")) return;
    // The old record's text fields and memo are blank-padded to fixed widths (128, 60, 15 and 500)
    // before each add.
    f.old = FillFile(OldSITLOG(), rows, [](const bench::LocationRecord& r) {
      OL().Location = bench::Padded(r.location, 128);
      OL().Description = bench::Padded(r.description, 60);
      OL().Category = bench::Padded(r.category, 15);
      OL().Rating.set(r.rating);
      OL().Keyword = r.keyword;
      SetMemoText(OldSITLOG(), bench::Padded(r.site_info, 500));
    });
    start = Clock::now();
    CallProcedure(0, [&] { UpgradeSITLOGWithBudget(kCopyWholeSlice, &f.upgrade); });
    f.upgrade_seconds = Since(start);
    f.upgraded = Count(SITLOG());
  });
  // Blocks until the main procedure has ended, so `f`, captured by reference, is complete before
  // the backend is removed and `f` is returned.
  rt.WaitUntilAllEnded();
  windows::InstallBackend(nullptr);
  return f;
}

struct PeerFigures {
  bool ok = false;
  std::int64_t merged = 0;
  double seconds = 0;
  std::string error;
};

// The peer's source database of `rows`, filled once (untimed) and kept in
// the build folder for later runs; "" on failure, with the reason in *error.
std::string KeptSqliteSource(const std::string& parent,
                             const std::vector<bench::LocationRecord>& rows, std::string* error) {
  // Builds the source in one batch: CreateFresh, BeginBatch, every Add, CommitBatch, Close. The
  // first failure stops the chain, and its error is copied out.
  const auto fill = [&](const std::string& folder) {
    bench::SqliteSide source(folder);
    bool ok = source.CreateFresh() && source.BeginBatch();
    for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = source.Add(rows[i]);
    ok = ok && source.CommitBatch() && source.Close();
    if (!ok) *error = source.error();
    return ok;
  };
  // The kept folder's name carries the row count, e.g. "merge_sqlite_source_500" for --quick, and
  // the fingerprint of `rows` decides whether an earlier copy can be reused.
  const std::string folder = bench::KeptInput(
      parent, "merge_sqlite_source_" + std::to_string(rows.size()), bench::Fingerprint(rows), fill);
  // An empty folder is passed on unchanged so the caller sees the failure.
  return folder.empty() ? folder : folder + "/URL_L.sqlite";
}

PeerFigures SqliteMerge(const std::string& parent, const std::string& work,
                        const std::vector<bench::LocationRecord>& rows) {
  PeerFigures p;
  const std::string source = KeptSqliteSource(parent, rows, &p.error);
  if (source.empty()) {
    // The folder can fail without `fill` having set an error, so a generic reason is supplied.
    if (p.error.empty()) p.error = "the kept source database cannot be made";
    return p;
  }
  {
    std::filesystem::create_directories(work + "/sqlite_target");
    bench::SqliteSide target(work + "/sqlite_target");
    // CreateFresh lays down the schema and indexes. The scope closes this connection before the
    // raw connection below opens the same file; the comma expression returns `p` with the error
    // set.
    if (!target.CreateFresh() || !target.Close()) return p.error = target.error(), p;
  }
  const std::string target = work + "/sqlite_target/URL_L.sqlite";
  sqlite3* db = nullptr;
  // Records the step that failed, with SQLite's message when a connection exists, closes the
  // connection and returns `p` with ok still false.
  auto fail = [&](const char* what) {
    p.error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection");
    sqlite3_close(db);
    return p;
  };
  const auto start = Clock::now();
  if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    return fail("open");
  }
  // The target's indexes compare text through the fold collation, so it must be registered before
  // the insert touches them.
  if (bench::RegisterFoldCollation(db) != SQLITE_OK) return fail("collation");
  // The page cache as large as LGR's clean-page budget (negative: KiB).
  const std::string sql =
      "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
      "PRAGMA cache_size=-" +
      std::to_string(bench::SqliteSide::CacheKiB()) + "; ATTACH DATABASE '" + source +
      "' AS other;"
      "INSERT OR IGNORE INTO main.sitlog(location, description, category, rating, keyword, "
      "siteinfo) SELECT location, description, category, rating, keyword, '' FROM other.sitlog "
      "ORDER BY id;";
  // sqlite3_exec runs the statements in order and stops at the first failure. INSERT OR IGNORE
  // drops rows a unique index rejects, memos arrive as '', and ORDER BY id inserts in the source's
  // own row order.
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail("merge");
  p.seconds = Since(start);
  sqlite3_stmt* count = nullptr;
  // Counted after the clock stops; if prepare or step fails, merged stays 0 and main's check
  // fails.
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM main.sitlog", -1, &count, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    p.merged = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  p.ok = true;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  if (argc > 2 || (argc == 2 && !quick)) {
    std::fprintf(stderr, "usage: bench_merge [--quick]\n");
    return 2;
  }
  // --quick shrinks the run from 40,000 locations to 500.
  const std::size_t n = quick ? 500 : 40000;
  std::string parent = BENCH_DEFAULT_PARENT;
  if (const char* p = std::getenv("BENCH_MERGE_PARENT")) parent = p;
  const std::string work = bench::FreshFolder(parent, "bench_merge");
  if (work.empty()) {
    std::fprintf(stderr, "bench_merge: no work folder under %s\n", parent.c_str());
    return 2;
  }
  // A fixed seed gives the same rows on every run, which lets the kept SQLite source match its
  // fingerprint and be reused.
  const std::vector<bench::LocationRecord> rows = bench::MakeLocationRecords(n, 2026);

  const PeerFigures peer = SqliteMerge(parent, work, rows);
  const SiteloftFigures s = SiteloftSide(work, rows);

  std::printf("bench_merge: %zu locations%s\n", n, quick ? " (quick: times mean nothing)" : "");
  std::printf(
      "  Siteloft merge    %8.3f s  %lld added, %lld timer events (%lld over 100 ms), "
      "longest %.1f ms; commits %.3f s\n",
      s.merge_seconds, static_cast<long long>(s.merged),
      static_cast<long long>(s.merge.timer_events),
      static_cast<long long>(s.merge.events_over_100ms), s.merge.longest_event_ns / 1e6,
      s.merge.commit_ns / 1e9);
  if (peer.ok) {
    std::printf(
        "  SQLite merge      %8.3f s  %lld added (ATTACH, INSERT OR IGNORE ... SELECT; "
        "cache %lld KiB, LGR's clean-page budget)\n",
        peer.seconds, static_cast<long long>(peer.merged),
        static_cast<long long>(bench::SqliteSide::CacheKiB()));
    // Above 1.0x, Siteloft took longer: 2.0 s against 1.6 s prints 1.25x.
    std::printf("  merge ratio       %8.2fx SQLite (goal: at most 1.0x)\n",
                s.merge_seconds / peer.seconds);
  } else {
    std::printf("  SQLite merge      failed: %s\n", peer.error.c_str());
  }
  std::printf(
      "  Siteloft upgrade  %8.3f s  %lld of %lld old records, %lld timer events "
      "(%lld over 100 ms), longest %.1f ms; commits %.3f s; %.2fx the merge\n",
      s.upgrade_seconds, static_cast<long long>(s.upgraded), static_cast<long long>(s.old),
      static_cast<long long>(s.upgrade.timer_events),
      static_cast<long long>(s.upgrade.events_over_100ms), s.upgrade.longest_event_ns / 1e6,
      s.upgrade.commit_ns / 1e9, s.upgrade_seconds / s.merge_seconds);
  std::error_code err;
  // The work folder is removed before the verdict, whatever the outcome; a removal error is
  // ignored.
  std::filesystem::remove_all(work, err);
  // Passes only when every location arrived on every side (source, merge and peer all equal n),
  // the upgrade kept every old record, and both copy counts report themselves complete.
  const bool ok = peer.ok && s.source == static_cast<std::int64_t>(n) && s.merged == s.source &&
                  peer.merged == s.source && s.upgraded == s.old && s.old > 0 &&
                  s.merge.Complete() && s.upgrade.Complete();
  if (!ok) std::fprintf(stderr, "bench_merge: a side failed or a location is missing\n");
  return ok ? 0 : 1;
}

// bench_ri_cascade: what a user waits for under the wait cursor when a big
// category is renamed or deleted. A category holding one location in ten
// (stored as "Big", "big" and "BIG") and five snippets is renamed through
// RIUpdateCategory, then deleted through RIDeleteCategory, on real LGR
// files; the peer, in the same run, is SQLite with the schema, indexes and
// folding collation of bench_lgr_sqlite, doing each as one UPDATE or
// DELETE ... WHERE category = ? in one transaction, its page cache as large
// as LGR's budget of clean pages. Prints both times, the
// ratio against the goal of at most 3x, and the flushes of each commit.
//
//   bench_ri_cascade           100,000 locations, 10,000 in the category
//   bench_ri_cascade --quick   2,000 locations; checks that both sides
//                              changed the same records; times mean nothing
//
// Exits non-zero when a side fails or the sides disagree.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sqlite3.h>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/file_open_check.h"
#include "bench/common/kept_input.h"
#include "bench/lgr_sqlite/counting_file_layer.h"
#include "bench/lgr_sqlite/location_records.h"
#include "bench/lgr_sqlite/sqlite_side.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/lgr_engine.h"
#include "os/file_layer.h"
#include "platform/records/bind.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kVariants[] = {"Big", "big", "BIG"};
constexpr const char* kSnippetKinds[] = {"Before Category", "Before Category Title",
                                         "After Category Title", "After Category", "Replace Title"};

struct Run {
  double rename_ms = 0;
  double delete_ms = 0;
  std::uint64_t rename_flushes = 0;
  std::uint64_t delete_flushes = 0;
  std::int64_t renamed = 0;  // locations
  std::int64_t deleted = 0;
  double seed_seconds = 0;  // the untimed filling beforehand
  bool ok = false;
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Every tenth location joins the category, in its three spellings.
std::vector<bench::LocationRecord> Records(std::size_t count) {
  std::vector<bench::LocationRecord> rows = bench::MakeLocationRecords(count, 20261216);
  for (std::size_t i = 0; i < rows.size(); i += 10) {
    rows[i].category = bench::Padded(kVariants[(i / 10) % 3], bench::kCategorySize);
  }
  return rows;
}

bool Check(const char* what) {
  if (di::ErrorCode() == 0) return true;
  std::fprintf(stderr, "LGR %s: %s\n", what, di::ErrorMessage().c_str());
  return false;
}

std::int64_t Count(const sitlog::GlobalFile& file) {
  return static_cast<std::int64_t>(records::FileCountRecords(file));
}

// The LGR side in `folder` (made the current folder: the data files live
// there), through the referential-integrity procedures on this thread.
Run RunLgr(const std::string& folder, const std::vector<bench::LocationRecord>& rows) {
  using namespace sitlog;
  Run run;
  std::filesystem::create_directories(folder);
  if (::chdir(folder.c_str()) != 0) return run;
  bench::CountingFileLayer counting(os::FileLayer::Default());
  lgr::LgrEngine engine(&counting);
  lgr::LgrScopedEngine on_engine(engine);
  {
    records::BindScope scope;
    for (const GlobalFile* f : {&Categories(), &CatHTML(), &SITLOG()}) {
      OpenFileForProcedure(*f, scope);
    }
    // Seeding is untimed: the ADDs in transactions of a few thousand (a
    // stream of ADDs still committed each one).
    const Clock::time_point seeding = Clock::now();
    constexpr std::size_t kSeedBatch = 4000;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bench::LocationRecord& r = rows[i];
      if (i % kSeedBatch == 0 && records::Logout(1, SITLOG()) != 0) return run;
      records::ClearRecord(SITLOG());
      URL().Location = bench::Trimmed(r.location);
      URL().Description = bench::Trimmed(r.description);
      URL().Category = bench::Trimmed(r.category);
      URL().Rating.set(r.rating);
      URL().Keyword = bench::Trimmed(r.keyword);
      SetMemoText(SITLOG(), r.site_info);
      records::FileAdd(SITLOG());
      if (!Check("ADD")) return run;
      if ((i + 1) % kSeedBatch == 0 || i + 1 == rows.size()) {
        if (records::Commit() != 0) return run;
      }
    }
    records::ClearRecord(Categories());
    CAT().Category = "Big";
    records::FileAdd(Categories());
    for (int i = 0; i < 5; ++i) {
      records::ClearRecord(CatHTML());
      HTM().Category = kVariants[i % 3];
      HTM().TypeOfHTML = kSnippetKinds[i];
      SetMemoText(CatHTML(), "<p>snippet</p>");
      records::FileAdd(CatHTML());
    }
    if (!Check("seeding")) return run;
    run.seed_seconds = Ms(seeding, Clock::now()) / 1000;
    const std::int64_t before = Count(SITLOG());

    CAT().Category = "Big";
    records::FileGetByKey(CAT_K_Category());
    if (!Check("GET Big")) return run;
    SaveCategoryKey();
    CAT().Category = "Bigger";
    std::uint64_t flushes = counting.flushes();
    Clock::time_point t0 = Clock::now();
    const int renamed = RIUpdateCategory();
    run.rename_ms = Ms(t0, Clock::now());
    run.rename_flushes = counting.flushes() - flushes;

    // The renamed locations, counted untimed through the category key.
    records::ClearRecord(SITLOG());
    URL().Category = "Bigger";
    SetLowestValue(URL().Description.bytes());
    records::FileSetKeyValue(URL_K_Category());
    for (;;) {
      records::FileNext(SITLOG());
      if (di::ErrorCode() != 0 || URL().Category.str() != "Bigger") break;
      ++run.renamed;
    }
    di::ClearError();

    CAT().Category = "Bigger";
    records::FileGetByKey(CAT_K_Category());
    if (!Check("GET Bigger")) return run;
    flushes = counting.flushes();
    t0 = Clock::now();
    const int deleted = RIDeleteCategory();
    run.delete_ms = Ms(t0, Clock::now());
    run.delete_flushes = counting.flushes() - flushes;
    run.deleted = before - Count(SITLOG());
    run.ok = renamed == 0 && deleted == 0 && Count(CatHTML()) == 0 && Count(Categories()) == 0;

    for (const GlobalFile* f : {&SITLOG(), &CatHTML(), &Categories()}) CloseFileForProcedure(*f);
  }
  return run;
}

Run RunSqlite(const std::string& folder, const std::vector<bench::LocationRecord>& rows) {
  Run run;
  std::filesystem::create_directories(folder);
  bench::SqliteSide side(folder);
  auto fail = [&] {
    std::fprintf(stderr, "%s\n", side.error().c_str());
    return run;
  };
  // The filled database is made once and kept; each run changes a copy.
  const Clock::time_point seeding = Clock::now();
  std::string error;
  const auto fill = [&](const std::string& kept) {
    bench::SqliteSide source(kept);
    bool ok = source.CreateFresh() && source.BeginBatch();
    for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = source.Add(rows[i]);
    ok = ok && source.CommitBatch() && source.Close();
    if (!ok) error = source.error();
    return ok;
  };
  const std::string kept =
      bench::KeptInput(BENCH_DEFAULT_PARENT, "ri_cascade_sqlite_" + std::to_string(rows.size()),
                       bench::Fingerprint(rows), fill);
  std::error_code copied;
  if (kept.empty() ||
      !std::filesystem::copy_file(kept + "/URL_L.sqlite", folder + "/URL_L.sqlite", copied)) {
    std::fprintf(stderr, "the kept SQLite database: %s\n",
                 error.empty() ? copied.message().c_str() : error.c_str());
    return run;
  }
  if (!side.Open()) return fail();
  run.seed_seconds = Ms(seeding, Clock::now()) / 1000;
  std::uint64_t syncs = side.Syncs();
  Clock::time_point t0 = Clock::now();
  run.renamed =
      side.RunInTransaction("UPDATE sitlog SET category = ? WHERE category = ?", {"Bigger", "Big"});
  run.rename_ms = Ms(t0, Clock::now());
  run.rename_flushes = side.Syncs() - syncs;
  syncs = side.Syncs();
  t0 = Clock::now();
  run.deleted = side.RunInTransaction("DELETE FROM sitlog WHERE category = ?", {"Bigger"});
  run.delete_ms = Ms(t0, Clock::now());
  run.delete_flushes = side.Syncs() - syncs;
  run.ok = run.renamed >= 0 && run.deleted >= 0;
  if (!run.ok) return fail();
  side.Close();
  return run;
}

void Row(const char* what, double lgr_ms, std::uint64_t lgr_flushes, double sql_ms,
         std::uint64_t sql_flushes) {
  const double ratio = sql_ms > 0 ? lgr_ms / sql_ms : 0;
  std::printf("%-7s %10.1f ms %4llu   %10.1f ms %4llu   %6.2fx   %s\n", what, lgr_ms,
              static_cast<unsigned long long>(lgr_flushes), sql_ms,
              static_cast<unsigned long long>(sql_flushes), ratio,
              ratio <= 3.0 ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) quick = quick || std::string(argv[i]) == "--quick";
  const std::size_t count = quick ? 2000 : 100000;
  const std::vector<bench::LocationRecord> rows = Records(count);
  const std::int64_t in_category = static_cast<std::int64_t>((count + 9) / 10);

  std::error_code err;
  std::string folder = std::string(BENCH_DEFAULT_PARENT) + "/ri_cascade.XXXXXX";
  std::filesystem::create_directories(BENCH_DEFAULT_PARENT, err);
  if (mkdtemp(folder.data()) == nullptr) {
    std::fprintf(stderr, "no folder for the files\n");
    return 1;
  }
  const Run sql = RunSqlite(folder + "/sqlite", rows);
  const Run lgr = RunLgr(folder + "/lgr", rows);
  std::filesystem::remove_all(folder, err);

  std::printf("A category of %lld of %zu locations and 5 snippets, renamed then deleted%s\n",
              static_cast<long long>(in_category), count,
              quick ? " (quick run: the times mean nothing)" : "");
  std::printf(
      "LGR: RIUpdateCategory and RIDeleteCategory, one LOGOUT ... COMMIT each over three files\n"
      "SQLite %s: one UPDATE or DELETE ... WHERE category = ? in BEGIN ... COMMIT, folding "
      "collation; %s\n",
      sqlite3_libversion(), bench::SqliteSide::Settings().c_str());
  std::printf("flushes: of the one commit (LGR through its file layer, SQLite through xSync)\n");
  std::printf(
      "untimed filling: LGR %.1f s; SQLite %.1f s (its database made once and kept in the "
      "build folder, copied for each run)\n\n",
      lgr.seed_seconds, sql.seed_seconds);
  std::printf("%-7s %13s %5s   %13s %5s   %7s   goal <= 3x\n", "", "LGR", "flush", "SQLite", "sync",
              "ratio");
  Row("rename", lgr.rename_ms, lgr.rename_flushes, sql.rename_ms, sql.rename_flushes);
  Row("delete", lgr.delete_ms, lgr.delete_flushes, sql.delete_ms, sql.delete_flushes);

  const bool agree = lgr.ok && sql.ok && lgr.renamed == in_category && sql.renamed == in_category &&
                     lgr.deleted == in_category && sql.deleted == in_category;
  if (!agree) {
    std::fprintf(stderr,
                 "the sides disagree: LGR renamed %lld, deleted %lld (%s); SQLite renamed %lld, "
                 "deleted %lld; expected %lld\n",
                 static_cast<long long>(lgr.renamed), static_cast<long long>(lgr.deleted),
                 lgr.ok ? "ok" : "failed", static_cast<long long>(sql.renamed),
                 static_cast<long long>(sql.deleted), static_cast<long long>(in_category));
    return 1;
  }
  return 0;
}

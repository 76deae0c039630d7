// bench_browse: what a user waits for in the browse lists. The engine in a
// fixture window, the location browse, the category form and the
// locations of one category are driven on the headless backend over real
// LGR files of 100,000 and of 10,000 locations in 200 categories (one of
// them holding 50 locations in both); the peer, in the same run, is the
// same page read straight through the driver (SET(key, key), then NEXT per
// row). Prints each action's cost with its ratio to the raw page or to
// the other size, and the goal; goals are reported, never asserted.
//
//   bench_browse           100,000 and 10,000 locations
//   bench_browse --quick   4,000 and 1,000; checks only the records each
//                          action reads; the times mean nothing
//   bench_browse [--quick] --only engine,category
//                          only the groups named (engine, location, form,
//                          category), e.g. to profile one of them
//   bench_browse --samples 2000 --rounds 1
//                          more (or fewer) timed runs per action and rounds
//
// Exits non-zero when an action failed or read other than the records
// expected (a read that grows with the file).

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/browse/bench_session.h"
#include "bench/browse/browse_data.h"
#include "bench/browse/report.h"
#include "bench/browse/rows.h"
#include "platform/windows/headless/test_driver.h"

namespace {

using bench::BrowseDatabase;
using bench::Figures;

std::string FreshFolder(const std::string& parent) {
  std::error_code err;
  std::filesystem::create_directories(parent, err);
  std::string pattern = parent + "/bench_browse.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return std::filesystem::absolute(pattern, err).string();
}

// Makes the database of `count` locations in its own folder, untimed.
bool MakeDatabase(const std::string& work, std::size_t count, BrowseDatabase& db) {
  const auto start = std::chrono::steady_clock::now();
  db.count = count;
  db.folder = work + "/" + std::to_string(count);
  db.locations = bench::MakeBrowseLocations(count);
  std::error_code err;
  std::filesystem::create_directories(db.folder, err);
  if (err || ::chdir(db.folder.c_str()) != 0) return false;
  std::string error;
  {
    windows::headless::HeadlessDriver d;
    d.WithBaton([&] { error = bench::SeedBrowseDatabase(db.locations); });
  }
  if (!error.empty()) {
    std::fprintf(stderr, "bench_browse: seeding %zu locations: %s\n", count, error.c_str());
    return false;
  }
  std::printf("seeded %zu locations in %.1f s (untimed)\n", count,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return true;
}

// A group of rows: its name for --only, how it measures and reports.
struct Group {
  const char* name;
  void (*measure)(bench::BenchSession&, const BrowseDatabase&, const bench::RunOptions&, Figures&);
  void (*report)(const Figures&, const Figures&, bench::Report&);
};

constexpr std::array<Group, 4> kGroups{{
    {"engine", bench::MeasureEngine, bench::ReportEngine},
    {"location", bench::MeasureLocationBrowse, bench::ReportLocationBrowse},
    {"form", bench::MeasureCategoryForm, bench::ReportCategoryForm},
    {"category", bench::MeasureLocationsOfCategory, bench::ReportLocationsOfCategory},
}};

// The groups chosen by --only's comma-separated names; every group
// without it. Empty when a name is unknown.
std::vector<Group> ChosenGroups(const std::string& names) {
  if (names.empty()) return {kGroups.begin(), kGroups.end()};
  std::vector<Group> chosen;
  std::size_t start = 0;
  while (start <= names.size()) {
    const std::size_t comma = std::min(names.find(',', start), names.size());
    const std::string name = names.substr(start, comma - start);
    const auto it = std::find_if(kGroups.begin(), kGroups.end(),
                                 [&](const Group& g) { return name == g.name; });
    if (it == kGroups.end()) return {};
    chosen.push_back(*it);
    start = comma + 1;
  }
  return chosen;
}

// The chosen groups on one database, in one session.
bool MeasureAll(const BrowseDatabase& db, const bench::RunOptions& o,
                const std::vector<Group>& groups, Figures& out) {
  bench::BenchSession s(db.folder);
  for (const Group& g : groups) g.measure(s, db, o, out);
  if (!s.ok())
    std::fprintf(stderr, "bench_browse: %zu locations: %s\n", db.count, s.error().c_str());
  return s.ok();
}

// Each figure's lowest median over the rounds: the round the shared
// machine disturbed least. Its reads are the first round's; a round that
// read otherwise marks the figure failed.
Figures BestOfRounds(const std::vector<Figures>& rounds) {
  Figures out = rounds.front();
  for (auto& [name, figure] : out) {
    for (const Figures& r : rounds) {
      const auto it = r.find(name);
      if (it == r.end()) continue;
      figure.ok = figure.ok && it->second.ok && it->second.reads == figure.reads;
      if (it->second.cpu_us < figure.cpu_us) {
        figure.cpu_us = it->second.cpu_us;
        figure.wall_us = it->second.wall_us;
      }
    }
  }
  return out;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string only;
  int samples = 0;
  int rounds = 0;
  bool usage_ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--samples" && i + 1 < argc) {
      samples = std::atoi(argv[++i]);
      usage_ok = usage_ok && samples > 0;
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
      usage_ok = usage_ok && rounds > 0;
    } else {
      usage_ok = false;
    }
  }
  const std::vector<Group> groups = ChosenGroups(only);
  if (!usage_ok || groups.empty()) {
    std::fprintf(stderr,
                 "usage: bench_browse [--quick] [--only GROUP,...] [--samples N] [--rounds N]\n"
                 "  groups: engine, location, form, category\n");
    return 2;
  }
  const std::size_t big = quick ? 4000 : 100000;
  const std::size_t small = quick ? 1000 : 10000;
  bench::RunOptions options;
  if (quick) options = {.samples = 1, .rounds = 1, .raw_starts = 5};
  if (samples > 0) options.samples = samples;
  if (rounds > 0) options.rounds = rounds;

  std::string parent = BENCH_DEFAULT_PARENT;
  if (const char* p = std::getenv("BENCH_BROWSE_PARENT")) parent = p;
  const std::string work = FreshFolder(parent);
  if (work.empty()) {
    std::fprintf(stderr, "bench_browse: no work folder under %s\n", parent.c_str());
    return 2;
  }
  std::printf("bench_browse: %zu and %zu locations in %d categories; \"%s\" holds %zu%s\n", big,
              small, bench::kBrowseCategories, bench::kSmallCategory, bench::kSmallCategorySize,
              quick ? " (quick run: only the reads are checked; the times mean nothing)" : "");
  std::printf("load average before: %s\n", LoadAverage().c_str());

  BrowseDatabase big_db, small_db;
  std::vector<Figures> big_rounds, small_rounds;
  bool ok = MakeDatabase(work, big, big_db) && MakeDatabase(work, small, small_db);
  // The sizes take turns, so that a change in the machine's load between
  // them weighs on both.
  for (int round = 0; ok && round < options.rounds; ++round) {
    ok = MeasureAll(big_db, options, groups, big_rounds.emplace_back()) &&
         MeasureAll(small_db, options, groups, small_rounds.emplace_back());
  }
  std::error_code err;
  std::filesystem::current_path(parent, err);
  std::filesystem::remove_all(work, err);
  if (!ok) return 1;
  const Figures big_figures = BestOfRounds(big_rounds);
  const Figures small_figures = BestOfRounds(small_rounds);

  std::printf(
      "\ncost: CPU time of the window's thread per action (bound to the processor quickest "
      "at its round's start),\nmedian of %d runs in each of %d rounds, the lowest of the rounds "
      "(wall time beside it); reads:\nrecords read (NEXT, PREVIOUS, GET, REGET) by one run. "
      "Ratios are of CPU times.\n",
      options.samples, options.rounds);
  bench::Report report(big, small, quick);
  for (const Group& g : groups) g.report(big_figures, small_figures, report);
  std::printf("\nload average after: %s\n", LoadAverage().c_str());
  if (!quick) std::printf("goals not met: %d\n", report.goals_missed());
  if (!report.reads_ok()) {
    std::fprintf(stderr, "bench_browse: an action read other records than expected\n");
    return 1;
  }
  std::printf("reads as expected\n");
  return 0;
}

/*
 * Prints the two result tables as fixed-width text on stdout. The first has one row per workload:
 * both times in milliseconds, their ratio, whether LGR met the time goal, flushes per commit and
 * whether the sides agreed. The second has one row per measured file size. Ratio and Goal print
 * "-" for a zero or negative denominator instead of dividing.
 */
#include "bench/lgr_sqlite/report.h"

#include <cstdio>

namespace bench {
namespace {

std::string Ratio(double a, double b) {
  if (b <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", a / b);
  return text;
}

// The goal: LGR takes at most 0.8 of SQLite's time on every workload, and
// its file is at most 1.2 times SQLite's.
constexpr double kTimeGoal = 0.8;
constexpr double kSizeGoal = 1.2;

const char* Goal(double a, double b, double goal) {
  if (b <= 0) return "-";
  return a / b <= goal ? "met" : "over";
}

}  // namespace

void PrintResultTable(const std::vector<ResultRow>& rows) {
  std::printf("%-34s %8s %11s %11s %9s %6s %11s %11s %5s\n", "workload", "count", "LGR ms",
              "SQLite ms", "LGR/SQL", "<=0.8", "LGR sync/c", "SQL sync/c", "same");
  for (const ResultRow& r : rows) {
    // Workloads that do not write commit nothing, so their sync columns stay blank rather than
    // showing 0.00.
    char lgr_syncs[32] = "", sqlite_syncs[32] = "";
    if (r.writes) {
      std::snprintf(lgr_syncs, sizeof lgr_syncs, "%.2f", r.lgr_syncs_per_commit);
      std::snprintf(sqlite_syncs, sizeof sqlite_syncs, "%.2f", r.sqlite_syncs_per_commit);
    }
    std::printf("%-34s %8llu %11.2f %11.2f %9s %6s %11s %11s %5s\n", r.workload.c_str(),
                static_cast<unsigned long long>(r.records), r.lgr_seconds * 1000,
                r.sqlite_seconds * 1000, Ratio(r.lgr_seconds, r.sqlite_seconds).c_str(),
                Goal(r.lgr_seconds, r.sqlite_seconds, kTimeGoal), lgr_syncs, sqlite_syncs,
                r.same ? "yes" : "NO");
  }
}

void PrintSizeTable(const std::vector<SizeRow>& rows) {
  std::printf("\n%-34s %14s %14s %9s %6s\n", "file size", "LGR bytes", "SQLite bytes", "LGR/SQL",
              "<=1.2");
  for (const SizeRow& r : rows) {
    const auto lgr = static_cast<double>(r.lgr_bytes);
    const auto sqlite = static_cast<double>(r.sqlite_bytes);
    std::printf("%-34s %14llu %14llu %9s %6s\n", r.when.c_str(),
                static_cast<unsigned long long>(r.lgr_bytes),
                static_cast<unsigned long long>(r.sqlite_bytes), Ratio(lgr, sqlite).c_str(),
                Goal(lgr, sqlite, kSizeGoal));
  }
}

}  // namespace bench

/*
 * Prints each figure as a fixed-width line; for compared figures, Verdict appends the ratio to the
 * same line. Verdict counts goals missed even in a quick run but labels them not judged there. The
 * read checks print only on a mismatch and clear reads_ok_, which main turns into a failing exit.
 */
#include "bench/browse/report.h"

#include <cstdio>

namespace bench {

Report::Report(std::size_t big, std::size_t small, bool quick)
    : big_(big), small_(small), quick_(quick) {}

void Report::Section(const std::string& title) { std::printf("\n%s\n", title.c_str()); }

void Report::Verdict(double ratio, double goal) {
  // Callers pass a ratio of zero when the denominator has no CPU time, and that counts as met for
  // any goal of zero or more.
  const bool met = ratio <= goal;
  if (!met) ++missed_;
  std::printf("  %5.2fx  goal <= %.1fx %s\n", ratio, goal,
              quick_ ? "(quick run: not judged)"
              : met  ? "met"
                     : "NOT MET");
}

void Report::AgainstPage(const std::string& what, const Figure& f, const Figure& page,
                         double goal) {
  // The line is left without a newline so that Verdict can finish it with the ratio.
  std::printf("  %-40s %9.1f us (wall %8.1f) %4d reads | raw page %7.1f us (wall %7.1f)",
              what.c_str(), f.cpu_us, f.wall_us, f.reads, page.cpu_us, page.wall_us);
  Verdict(page.cpu_us > 0 ? f.cpu_us / page.cpu_us : 0, goal);
}

void Report::PrintSizes(const std::string& what, const Figure& big, const Figure& small) {
  std::printf("  %-40s %9.1f us (wall %8.1f) %4d reads | at %zu: %7.1f us (wall %7.1f) %4d reads",
              what.c_str(), big.cpu_us, big.wall_us, big.reads, small_, small.cpu_us, small.wall_us,
              small.reads);
}

void Report::BetweenSizes(const std::string& what, const Figure& big, const Figure& small,
                          double goal) {
  PrintSizes(what, big, small);
  Verdict(small.cpu_us > 0 ? big.cpu_us / small.cpu_us : 0, goal);
}

void Report::SizesForComparison(const std::string& what, const Figure& big, const Figure& small) {
  PrintSizes(what, big, small);
  std::printf("  %5.2fx  (no goal)\n", small.cpu_us > 0 ? big.cpu_us / small.cpu_us : 0);
}

void Report::Plain(const std::string& what, const Figure& f) {
  std::printf("  %-40s %9.1f us (wall %8.1f) %4d reads\n", what.c_str(), f.cpu_us, f.wall_us,
              f.reads);
}

void Report::ExpectReads(const std::string& what, const Figure& f, int expected) {
  // A figure marked not ok fails the check even when its count matches.
  if (f.ok && f.reads == expected) return;
  reads_ok_ = false;
  std::printf("  READS: %s read %d records, expected %d\n", what.c_str(), f.reads, expected);
}

void Report::ExpectSameReads(const std::string& what, const Figure& big, const Figure& small) {
  if (big.ok && small.ok && big.reads == small.reads) return;
  reads_ok_ = false;
  // Both sizes' counts are printed, since either may be the one that grew with the file.
  std::printf("  READS: %s read %d records among %zu locations, %d among %zu\n", what.c_str(),
              big.reads, big_, small.reads, small_);
}

}  // namespace bench

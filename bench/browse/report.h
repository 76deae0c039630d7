#pragma once
// What bench_browse prints: each action's cost against the raw page of the
// same run or against the same action on the other file size, with the
// ratio and its goal (reported, never asserted), and the checks on the
// records read, which are the only thing a quick run judges.

#include <cstddef>
#include <string>

#include "bench/browse/bench_session.h"

namespace bench {

class Report {
 public:
  Report(std::size_t big, std::size_t small, bool quick);

  void Section(const std::string& title);
  // `f` on the big file against `page`, the raw page of the same run.
  void AgainstPage(const std::string& what, const Figure& f, const Figure& page, double goal);
  // `big` against `small`: the same action on the two sizes.
  void BetweenSizes(const std::string& what, const Figure& big, const Figure& small, double goal);
  // The same, shown for comparison only (no goal).
  void SizesForComparison(const std::string& what, const Figure& big, const Figure& small);
  // A figure shown for its own sake.
  void Plain(const std::string& what, const Figure& f);

  // Read checks: the action read `expected` records; the action read as
  // many records on both sizes.
  void ExpectReads(const std::string& what, const Figure& f, int expected);
  void ExpectSameReads(const std::string& what, const Figure& big, const Figure& small);
  bool reads_ok() const { return reads_ok_; }
  int goals_missed() const { return missed_; }

 private:
  void PrintSizes(const std::string& what, const Figure& big, const Figure& small);
  void Verdict(double ratio, double goal);

  std::size_t big_;
  std::size_t small_;
  bool quick_;
  bool reads_ok_ = true;
  int missed_ = 0;
};

}  // namespace bench

#pragma once
// The result table: one row per workload and size with both times, their
// ratio, the syncs per commit of writing workloads and whether both sides
// did the same work.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ResultRow {
  std::string workload;
  std::uint64_t records = 0;  // records, lookups, pages or opens per repetition
  double lgr_seconds = 0;     // medians
  double sqlite_seconds = 0;
  bool writes = false;
  double lgr_syncs_per_commit = 0;
  double sqlite_syncs_per_commit = 0;
  bool same = true;
};

struct SizeRow {
  std::string when;
  std::uint64_t lgr_bytes = 0;
  std::uint64_t sqlite_bytes = 0;
};

void PrintResultTable(const std::vector<ResultRow>& rows);
void PrintSizeTable(const std::vector<SizeRow>& rows);

}  // namespace bench

#pragma once
// The workloads, each run on both sides in the same run: bulk adds (one
// commit each and in batches), keyed lookups, ordered scans in every key
// order, browse paging, open and close, key rebuild, deletes, and the file
// sizes after the adds and after deleting half. The side that goes first
// alternates between repetitions and each time is the median; every
// repetition checks that both sides read or wrote the same records.

#include <vector>

#include "bench/lgr_sqlite/bench_options.h"
#include "bench/lgr_sqlite/bench_side.h"
#include "bench/lgr_sqlite/report.h"

namespace bench {

// Runs every workload. Answers false when a side failed (its error is on
// stderr) or the sides disagreed (the rows show where); the rows measured
// so far are kept either way.
bool RunWorkloads(const BenchOptions& options, BenchSide& lgr, BenchSide& sqlite,
                  std::vector<ResultRow>* rows, std::vector<SizeRow>* sizes);

}  // namespace bench

#pragma once
// The peer of every browse figure: the same page read straight through the
// driver, as bench_lgr_sqlite's browse workload reads it: SET(key, key) on
// an existing location's key value, then one NEXT per row. Its cost is the
// CPU time of the reading thread (and the wall time), the median over
// pages starting at locations spread over the file.

#include <cstddef>
#include <vector>

#include "bench/browse/bench_session.h"
#include "bench/lgr_sqlite/location_records.h"
#include "platform/records/view.h"

namespace bench {

// The median cost of a page of `rows` in the order of `key`, from
// `starts` locations spread over `locations`, read on the bench's thread
// under the run baton; `reads` is `rows`.
Figure RawPage(BenchSession& s, records::KeyRef key, const std::vector<LocationRecord>& locations,
               int rows, std::size_t starts);

}  // namespace bench

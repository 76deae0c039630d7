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
// `starts` locations spread over `locations`; `reads` is `rows`. It is
// read on the host thread, the thread whose CPU time the windows'
// figures are, so that both sides of a ratio come from the same
// processor: on a shared virtual machine the processors can differ in
// speed by half, and a page read on the bench's own thread made the
// ratio depend on where each thread happened to run.
// REQUIRES: no window is open on the host thread (it waits in its own).
Figure RawPage(BenchSession& s, records::KeyRef key, const std::vector<LocationRecord>& locations,
               int rows, std::size_t starts);

}  // namespace bench

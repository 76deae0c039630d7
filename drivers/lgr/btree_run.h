#pragma once
// Inserting a run of new records in key order into a gap of the tree (no
// record of the tree has a key from the run's first to its last): the run
// is laid down as whole leaves, each filled as far as the split rule lets
// an insert fill a page, and each leaf gets its entry one level up. A key
// build lays a new key's entries down this way instead of descending and
// splitting once per entry, which leaves every page half full.
// Error numbers and the discarding of changes after an error are those of
// btree.h.
// REQUIRES: one thread at a time; write access.

#include <span>
#include <vector>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/item.h"

namespace lgr {

// *gap: whether no record of the tree has a key from the first of `run`
// to its last, both included. REQUIRES: `run` not empty, in strictly
// increasing key order.
int LgrRunFitsGap(LgrBTreeFile& file, std::span<const LgrItemPtr> run, bool* gap);

// Inserts `run` (strictly increasing keys that fit a gap, as above); the
// tree takes ownership (also on error). Returns kErrRecordTooLarge,
// changing nothing, when one record is too large for the tree. The records
// the run's leaf held above the run follow the run into the new leaves.
// A tree that is one leaf takes records one at a time until it has grown
// a level.
int LgrInsertRun(LgrBTreeFile& file, std::vector<LgrItemPtr> run);

}  // namespace lgr

#pragma once
// The journalled commit. Phase 0 places every changed page, writes the
// pages that land in space the old state does not use straight home, copies
// the others and the new header into a journal behind the page area,
// flushes, and marks the journal in the old header (the commit point, then a
// flush). Phase 1 writes the journaled pages and the header home and clears
// the mark. A crash at any moment leaves the old state or a complete journal
// that the next access replays. The phases are callable one by one: a
// multi-file transaction runs phase 0 over all its files, then phase 1.
// REQUIRES: one thread at a time per file; write access for a file with
// changes; in shared mode inside the access (under the writer range).

#include "drivers/lgr/btree_file.h"

namespace lgr {

// Phase 0 then, when it succeeded, phase 1. Returns 0 only when the new
// state is durable on disk.
int LgrCommit(LgrBTreeFile& file);

// One phase. A file without changes returns 0 at once; a tree without a disk
// file keeps its changes and returns 0; a disk file whose handle has gone
// discards them and returns 37. Phase 0 fails, changing nothing on disk but
// stray bytes behind the page area, with the first write or flush error, or
// `kErrNoMoreNumbers` (112) when the journal would reach the lock area at 2
// GiB; the changes are then discarded and the header image is the committed one
// again. A failure at or after the commit point (its write or flush, phase 1)
// drops the cache and reloads the header under the lock still held, replaying
// at once when the disk names the journal: the result is 0 when that replay's
// writes and flushes succeed, else the failure's number.
int LgrCommitPhase(LgrBTreeFile& file, int phase);

// `LgrDiscardChanges`: forgets every change since the last commit: the
// header image goes back to the committed one at once and every cached page
// goes. The disk is not touched.
void LgrDiscardChanges(LgrBTreeFile& file);

}  // namespace lgr

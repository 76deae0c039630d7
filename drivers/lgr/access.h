#pragma once
// The access span of an LGR file: between the first engine call that needs
// the header (which refreshes it, taking the access lock in shared mode) and
// `LgrEndAccess` (commit, then release of the lock). Between operations a
// file holds no lock and is in read access; a changing operation switches to
// write access before its first change.
// REQUIRES: one thread at a time per file (the threads of a process share
// its access).

#include "drivers/lgr/btree_file.h"

namespace lgr {

// Commits, then ends the access: clears `AccessLocked` and, in shared mode,
// releases the reader slot or the writer range. Returns the commit's result
// (the locks are released either way). A file in a transaction keeps its
// changes and its access: this does nothing and returns 0.
int LgrEndAccess(LgrBTreeFile& file);
// Ends a read access first (its result), then sets write access.
int LgrBeginWriteAccess(LgrBTreeFile& file);
// LgrEndAccess, then read access (nothing for a file in a transaction).
int LgrEndWriteAccess(LgrBTreeFile& file);

// `LgrCommit`, except for a file in a transaction, whose changes wait for
// its COMMIT: then 0 and nothing is written. Every commit outside the
// transaction code goes through here.
int LgrCommitUnlessInTransaction(LgrBTreeFile& file);

// `LgrTruncateFile`: cuts the disk file behind the page area, dropping the
// space of old journals. It runs only in write access, under the writer
// range in shared and deny-write mode, only when the disk header names no
// journal and the file has no uncommitted changes, and never below the disk
// header's page-area end; otherwise it does nothing. Returns 0, the
// refresh's error, or the file layer's number.
int LgrTruncateFile(LgrBTreeFile& file);

}  // namespace lgr

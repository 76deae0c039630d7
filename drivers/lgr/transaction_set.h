#pragma once
// The one-file core of the transaction set of LOGOUT, COMMIT and ROLLBACK.
// A disk file that joins the set is `InTransaction` until the set commits or
// discards: while it is, no operation of any table on that file commits or
// ends its access, so the transaction's changes stay together and its
// writer range stays held, whichever table state or thread ran the change.
// REQUIRES: one thread at a time (the run baton).

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/lgr_engine.h"

namespace lgr {

// True while `file` belongs to the engine's open transaction.
bool LgrInTransaction(LgrEngine& engine, const LgrBTreeFile& file);

// `LgrJoinTransaction`: marks `file` InTransaction (nothing when it already
// is) and switches it to write access; the writer range is taken by the
// first engine call and kept until the set ends. Returns 0 or the error of
// ending a read access first.
int LgrJoinTransaction(LgrEngine& engine, LgrBTreeFile& file);

// `LgrCommitTransaction`: commits every file of the set and ends its write
// access; the set is empty afterwards (also on failure: a file whose commit
// failed has had its changes discarded by the commit). Returns 0 or the
// first failure's error number. A set of several files is committed one
// file after the other.
int LgrCommitTransaction(LgrEngine& engine);

// `LgrDiscardTransaction`: forgets the changes of every file of the set
// (`LgrDiscardChanges`), ends their access and empties the set.
void LgrDiscardTransaction(LgrEngine& engine);

}  // namespace lgr

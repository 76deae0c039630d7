#pragma once
// The transaction set of LOGOUT, COMMIT and ROLLBACK. A disk file that joins
// the set is `InTransaction` until the set commits or discards: while it is,
// nothing else commits it or ends its access, so the transaction's changes
// stay together and its writer range stays held, whichever table state ran
// the change.
//
// The set belongs to the thread whose LOGOUT began it. An operation of any
// other thread on one of its disk files, and another thread's LOGOUT, wait
// through the wait hook (which gives up the run baton) until the owner's
// COMMIT or ROLLBACK; files outside the set are not held up. Otherwise
// another thread's change would silently become part of the transaction,
// and a ROLLBACK would undo a change reported as done.
//
// COMMIT of two or more changed files goes through the control file: the
// transaction's id is listed there, every changed file gets a mark (key
// 0xFF: the id and the control file's absolute path) and runs commit phase
// 0, and deleting the id is the commit point. A recovery of any of the files
// discards its journal while the id is listed and replays it afterwards, so
// a crash leaves all files old or all new.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/lgr_engine.h"

namespace lgr {

// True while `file` belongs to the engine's open transaction.
bool LgrInTransaction(LgrEngine& engine, const LgrBTreeFile& file);

// True when the engine has no open transaction or the calling thread owns it.
bool LgrOwnsTransaction(LgrEngine& engine);

// Waits through the wait hook while `file` (may be null) belongs to
// another thread's open transaction; with `any_file`, while the engine has
// an open transaction of another thread at all (a LOGOUT would join it).
void LgrAwaitTransactionOfOtherThread(LgrEngine& engine, const LgrBTreeFile* file, bool any_file);

// `LgrJoinTransaction`: marks `file` InTransaction (nothing when it already
// is), the calling thread owning the set, and switches it to write access;
// the writer range is taken by the first engine call and kept until the set
// ends. Returns 0 or the error of ending a read access first.
// REQUIRES: LgrOwnsTransaction.
int LgrJoinTransaction(LgrEngine& engine, LgrBTreeFile& file);

// `LgrCommitTransaction`: commits the set and ends every file's write
// access; the set is empty afterwards, also on failure, when every file's
// changes are discarded and no file shows any of them. One changed file is
// committed alone: no control file, no mark. Two or more go through the
// control file (above); the engine's control path is resolved against the
// current folder now. Returns 0, or the first failure's number: the control
// file's open (5 while another station's commit holds it), listing the id,
// a file's mark or phase 0, or deleting the id. On a failure the id stays
// listed, so every journal marked with it is discarded wherever it is found.
int LgrCommitTransaction(LgrEngine& engine);

// `LgrDiscardTransaction`: forgets the changes of every file of the set
// (`LgrDiscardChanges`), ends their access and empties the set.
void LgrDiscardTransaction(LgrEngine& engine);

// Takes `file` out of the set, forgetting its changes: its last user has
// released it (its transaction cannot commit it any more).
void LgrLeaveTransaction(LgrEngine& engine, LgrBTreeFile& file);

}  // namespace lgr

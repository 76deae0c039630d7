#pragma once
// The refresh rule behind the engine's access hook, and recovery of a
// pending journal. The first engine call of an access refreshes the header:
// in shared mode it first takes the access lock (the reader slot in read
// access, the writer range in write access), then compares the 512 bytes at
// offset 0 with the bytes last read or written. Any difference, above all a
// pending journal, drops the cache and reloads; while a journal is read
// through, every access reloads. A journal is checked whole, then, unless
// its multi-file transaction still runs, replayed in write access or read
// through in read access.
// A read that can start again (`may_read_unlocked`) skips both the lock and
// the read when the file layer's shared view of the header shows the bytes
// last seen: it then runs on the cached pages, which are that state. It
// fetches pages from the disk without the slot too, and looks at the view
// again after each: if another station has committed meanwhile, the fetch
// fails with kErrReadAgain and the read starts over under the slot.
// REQUIRES: one thread at a time per file.

#include <memory>

#include "drivers/lgr/btree_file.h"

namespace lgr {

enum class LgrShareMode {
  kShared,     // no deny bits: access locks around every access
  kDenyWrite,  // no access locks; commits and replays take the writer range
  kExclusive,  // no locks; the header is read once per open
};

// Makes `file` (a tree over a disk file) follow the refresh rule in `mode`:
// sets its mode flags and installs the access hook.
void LgrUseRefreshRule(LgrBTreeFile& file, LgrShareMode mode);

// `LgrRefreshHeader`. Returns 0, di::ErrInvalidDataFile when the disk header or
// the journal is damaged (the disk is unchanged), the transaction check's
// error, `ErrFileNotOpen` (37) when the disk file's handle has gone, or the
// file layer's number. On a failure the access holds no lock it took here.
int LgrRefreshHeader(LgrBTreeFile& file);

// Reloads and recovers now, under the locks the caller holds (a commit that
// failed after its commit point uses it). Returns as LgrRefreshHeader.
int LgrReloadHeader(LgrBTreeFile& file);

// Invalidates the header image so that the next access reloads it.
void LgrForgetHeader(LgrBTreeFile& file);

}  // namespace lgr

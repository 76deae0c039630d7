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

#include <array>
#include <cstdint>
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

// For an open that only reads, on a file just opened and not yet
// accessed: takes `header` as the file's header without a lock when the
// shared view of the head shows exactly those bytes now, and starts an
// access that reads without the lock, as a read that can start again does
// (a page fetched from the disk meets another station's commit with
// kErrReadAgain). `header` must be one read under the lock before, with no
// journal pending: the bytes of a committed state, so that the view showing
// them is that state whole and never a header half written. False, with
// nothing changed, when the file is not in shared mode, has no view at
// hand or the view shows other bytes; the access then refreshes as ever.
bool LgrTakeHeaderUnlocked(LgrBTreeFile& file,
                           const std::array<std::uint8_t, kHeaderBytes>& header);

// Reloads and recovers now, under the locks the caller holds (a commit that
// failed after its commit point uses it). Returns as LgrRefreshHeader.
int LgrReloadHeader(LgrBTreeFile& file);

// Invalidates the header image so that the next access reloads it.
void LgrForgetHeader(LgrBTreeFile& file);

}  // namespace lgr

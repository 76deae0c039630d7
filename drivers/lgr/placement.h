#pragma once
// Placement of pages into the size-class blocks of the page area. Block i
// holds only pages of class i (i units of 256 bytes each), without holes,
// so a page's class follows from its address alone. Placing a page may
// shift whole neighbouring blocks; every page moved is fetched, marked dirty
// and given its new address, and its parent's pointer (or `RootPage`) is
// repaired. S(i) and E(i) below are the header image's block tables.
// Every function returns 0 or an error from fetching a page (file layer
// numbers, di::ErrInvalidDataFile), or kErrNoMoreNumbers (the disk-full number)
// when the page area would outgrow 32-bit page offsets.
// REQUIRES: one thread at a time, write access.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/lgr/btree_file.h"

namespace lgr {

// Gives a page a new address and repairs the pointer to it. Nothing when
// from = to.
int LgrRelocatePage(LgrBTreeFile& file, std::int32_t from, std::int32_t to);
// Moves the last page of the slot's block into the slot and shrinks the block.
int LgrFreeSlot(LgrBTreeFile& file, std::uint32_t address);
// Grows block `cls` by one slot, downward when the blocks below can make
// room, else upward; *slot is the new slot's address.
int LgrAllocateSlot(LgrBTreeFile& file, int cls, std::uint32_t* slot);
// Makes `need` free units between E(i) and S(i + 1) by moving block i (and
// the ones below) down; *ok false when that cannot be done (never for i = 0).
int LgrOpenGapBelow(LgrBTreeFile& file, int i, std::uint32_t need, bool* ok);
// Makes `need` (at most i) free units between E(i) and S(i + 1) by moving the
// blocks above up.
int LgrOpenGapAbove(LgrBTreeFile& file, int i, std::uint32_t need);
// Gives a page of class `cls` a slot of that class (it keeps its own when
// that is already of the class).
int LgrPlacePage(LgrBTreeFile& file, LgrPageObject* page, int cls);
// Closes the free space between blocks, moving blocks down.
int LgrCompactBlocks(LgrBTreeFile& file);

// The result of preparing a write-out: the new header image and the image
// of every dirty page with its final address, `PageOffset` and child
// pointers filled in. Each image is exactly its block's class long. The
// pages are in address order; their images lie in `bytes` in the order
// they were built (a write gathers them), so that no image is copied
// again before it goes to the disk.
struct LgrPageWrite {
  std::uint32_t address = 0;
  std::size_t at = 0;  // where the image starts in `bytes`
  std::uint32_t size = 0;
};
struct LgrWriteOut {
  LgrFileHeader header;
  std::vector<LgrPageWrite> pages;
  std::vector<std::uint8_t> bytes;
};

// Serialises and places every page of the dirty ring, oldest change first,
// then compacts the blocks. `out->bytes` is replaced (its storage goes
// back to the thread's store). A page that a shift made dirty is placed again
// when its image is not of its block's class (a page written by another
// writer may pack to another size). The pages stay in the dirty ring; where
// the images go is the caller's. On error the caller discards the changes.
int LgrPrepareWriteOut(LgrBTreeFile& file, LgrWriteOut* out);

// The buffers of a write-out (the images, the journal's bytes) come from a
// store of the thread's and go back to it after the commit, so that the
// commits of one file, and of the files opened one after another, reuse
// their storage: each new buffer is memory the system must hand over page
// by page (on a virtual machine twice over), which cost a commit more
// than filling it.
// Takes the store's largest buffer when `buffer` has no storage.
void LgrTakeScratch(std::vector<std::uint8_t>* buffer);
// Gives `buffer` room for `bytes` (it is empty), twice its room when it
// must grow, as a file's commits grow slowly.
void LgrReserveScratch(std::vector<std::uint8_t>* buffer, std::size_t bytes);
// Gives a buffer's storage back to the store after `used` bytes of it
// served a write-out (`buffer` is then empty), unless it is large and the
// last used little of it: a build's commits keep their buffers from one to
// the next, the ordinary commits after it do not keep a build's memory.
void LgrReturnScratch(std::vector<std::uint8_t>* buffer, std::size_t used);

// For tests and tools without the commit layer: prepares the write-out,
// writes every page and the header (ChangeCount + 1, no journal) straight to
// their homes, flushes, and drops the written pages. Returns 0 or the first
// write or flush error (the changes are then discarded).
int LgrWriteOutForTest(LgrBTreeFile& file);

}  // namespace lgr

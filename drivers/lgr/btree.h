#pragma once
// The B-tree over all records of an LGR file: searches from the root,
// insert with the split rule, delete with the removal of emptied pages.
// Leaf pages hold the records; index pages hold one entry per child whose
// key is a copy of the child's first key. Every tree has a smallest record,
// the sentinel (empty key, no data), made with the first root.
//
// Record pointers handed out stay valid only until the next page fetch of
// the same file. Every function returns 0 or an error number: the access
// hook's, the file layer's, or di::ErrInvalidDataFile when the file's pages are
// damaged. After an error from a changing call the file's changes since the
// last write-out are discarded (they are never written). States that only a
// defect can reach go to the internal-error report.
// REQUIRES: one thread at a time; changing calls need write access.

#include <cstdint>
#include <span>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/item.h"

namespace lgr {

// The record whose key equals `key`; *out null when none.
int LgrFindExact(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out);
// The greatest record whose key is below `key`; null when that is the
// sentinel. With `leaf`, the leaf page the record lies in (null when none).
int LgrFindLastBelow(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out,
                     LgrPageObject** leaf = nullptr);
// The smallest record whose key is above `key`; null when none. With
// `leaf`, the leaf page the record lies in (null when none).
int LgrNextItem(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out,
                LgrPageObject** leaf = nullptr);
// The same after a record just handed out by this file: its successor in
// its page is taken when the page is still cached, else the search runs
// from the root.
int LgrNextItemAfter(LgrBTreeFile& file, const LgrItem* record, LgrItem** out);

// Inserts a record at leaf level; the tree takes ownership (also on error).
// Returns kErrRecordTooLarge, changing nothing, for a record of more than
// kMaxRecordLength bytes or a key of more than kMaxKeyLength bytes. A record
// whose key is already present is a defect (internal error 706).
int LgrInsertItem(LgrBTreeFile& file, LgrItemPtr record);
// The same for a key that must stay unique, in one descent: when a record
// with the key is present, *present is set and nothing changes (the
// record is freed). Fails as LgrFindExact and then LgrInsertItem would.
int LgrInsertIfAbsent(LgrBTreeFile& file, LgrItemPtr record, bool* present);
// Removes the record with the key of `record` (as found by a search) and
// frees it. The pointer is not used after its key has been copied.
int LgrDeleteItem(LgrBTreeFile& file, const LgrItem* record);
int LgrDeleteKey(LgrBTreeFile& file, std::span<const std::uint8_t> key);

// ---- Engine internals shared by the cursor and placement code ----

// The root page, made with its sentinel when the file has never had one
// (only in write access). Runs the access hook first. *out is null when a
// file in read access has no root yet.
int LgrGetRoot(LgrBTreeFile& file, LgrPageObject** out);
// Descends from the root to the page at `level` whose range holds `key`,
// checking every page read on the way against its parent entry.
int LgrDescend(LgrBTreeFile& file, std::span<const std::uint8_t> key, std::uint8_t level,
               LgrPageObject** out);
// Inserts `record` at `level` through a descent from the root.
int LgrInsertAtLevel(LgrBTreeFile& file, LgrItemPtr record, std::uint8_t level);
// Inserts into a given page: ownership, account, dirty marks. False when
// the key is already there (ownership not taken).
bool LgrInsertIntoPage(LgrPageObject* page, LgrItem* record);
// Splits the page while the split rule asks for it.
int LgrSplitCheck(LgrBTreeFile& file, LgrPageObject* page);
// Finds the index entry that points to the page at `child_address`,
// descending from the root by `key` (the child's first key, or the key its
// entry had). Returns di::ErrInvalidDataFile when the descent reaches a leaf or
// the child's level without finding it.
int LgrFindParentEntry(LgrBTreeFile& file, std::span<const std::uint8_t> key,
                       std::int32_t child_address, LgrPageObject** parent, LgrItem** entry);
// Whether `page` is the root.
bool LgrIsRoot(const LgrBTreeFile& file, const LgrPageObject* page);
// Refuses a record the tree cannot hold: 0 or kErrRecordTooLarge.
int LgrCheckRecordSize(const LgrItem& record);

}  // namespace lgr

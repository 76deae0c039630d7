#pragma once
// `LgrCursor`: a position in the tree that survives page changes. It is
// attached (on a record of a cached leaf page, listed in that page's cursor
// list) or parked (owning a copy of its record's key, or nothing). Splits,
// deletes and evictions park every cursor of the page; `LgrCursorCurrent`
// re-finds a parked cursor's key.
// REQUIRES: one thread at a time; the cursor must not outlive its file.

#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/item.h"

namespace lgr {

class LgrCursor {
 public:
  LgrCursor() = default;
  explicit LgrCursor(LgrBTreeFile* f) : file(f) {}
  LgrCursor(const LgrCursor&) = delete;
  LgrCursor& operator=(const LgrCursor&) = delete;
  ~LgrCursor();

  bool attached() const { return page != nullptr; }

  LgrBTreeFile* file = nullptr;
  LgrPageObject* page = nullptr;  // null while parked
  LgrCursor* next = nullptr;      // next cursor attached to the same page
  LgrItem* current = nullptr;     // attached: the record in `page`
  LgrItemPtr saved;               // parked: the key to re-find, or null
};

// No position, on `file`.
void LgrInitCursor(LgrCursor* cursor, LgrBTreeFile* file);
// Parks the cursor on `record`, which it then owns. With `insert` the record
// is first inserted (LgrInsertItem) and the cursor parks on a copy of its
// key. Returns 0 or the insert's error (the cursor then has no position).
int LgrSetCursor(LgrCursor* cursor, LgrItemPtr record, bool insert);
// Detaches the cursor; no position.
void LgrClearCursor(LgrCursor* cursor);
// The current record after running the access hook: a parked cursor
// re-finds its key exactly and attaches to that leaf. *out is null for the
// sentinel, for no position, and for a saved key that is no longer in the
// tree (the cursor then keeps its key).
int LgrCursorCurrent(LgrCursor* cursor, LgrItem** out);
// Inserts `record` (owned from now on) next to the current record and makes
// it current. The cursor's page takes it only when a record of that page
// sorts above it (so the page is certainly the right one); otherwise the
// insert runs from the root. kErrRecordTooLarge as LgrInsertItem.
int LgrInsertAtCursor(LgrCursor* cursor, LgrItemPtr record);
// Deletes the current record; the cursor goes to the previous record (parked
// on the empty key when that is the sentinel). Other cursors on the deleted
// record are parked on its key.
int LgrDeleteAtCursor(LgrCursor* cursor);
// Marks the cursor's page dirty after the caller changed the current
// record's data in place; the file's Dirty flag is left alone.
void LgrTouchCursorPage(LgrCursor* cursor);

// Attaches the cursor to `record` in the cached leaf `page`.
void LgrAttachCursor(LgrCursor* cursor, LgrPageObject* page, LgrItem* record);
// The record next to the attached cursor's (before it with `backwards`)
// within the cursor's page, or null when the cursor is parked or its record
// is the first or last of the page: a leaf holds a run of neighbouring
// records, so a neighbour in the page is the neighbour in the tree. Neither
// runs the access hook nor moves the cursor.
LgrItem* LgrCursorNeighbour(const LgrCursor* cursor, bool backwards);

// Parks every cursor attached to `page` on a copy of its record's key.
void LgrParkCursorsOfPage(LgrPageObject* page);

}  // namespace lgr

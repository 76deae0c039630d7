/*
 * Keeps each cursor either attached or parked. An attached cursor points at a record of a cached
 * page, sits on that page's singly linked cursor list and is counted in the owner cache's
 * attached_cursors. A parked cursor owns a saved key copy. Detach and Attach always change the
 * list and the count together. Park turns an attached position into a saved key, and Refind
 * descends the tree to re-attach on an exact key match. The mutating entry points run the file's
 * BeginAccess first and call DiscardChanges when a step after the tree change fails.
 */
#include "drivers/lgr/cursor.h"

#include <vector>

#include "drivers/lgr/page_image.h"

namespace lgr {
namespace {

// Walks pointer-to-link, so unlinking the list head and unlinking a later entry take the same
// path; the count drops whenever page is set, and saved is left as it is.
void Detach(LgrCursor* c) {
  if (c->page != nullptr) {
    --c->page->owner().cache.attached_cursors;
    for (LgrCursor** link = &c->page->cursors; *link != nullptr; link = &(*link)->next) {
      if (*link == c) {
        *link = c->next;
        break;
      }
    }
  }
  c->page = nullptr;
  c->current = nullptr;
  c->next = nullptr;
}

// Detaching first keeps the count balanced even when the cursor is re-attached to the same page;
// the new cursor goes on the head of the list.
void Attach(LgrCursor* c, LgrPageObject* page, LgrItem* record) {
  Detach(c);
  c->saved.reset();
  c->page = page;
  ++page->owner().cache.attached_cursors;
  c->current = record;
  c->next = page->cursors;
  page->cursors = c;
}

void Park(LgrCursor* c) {
  if (c->page == nullptr) return;
  // The key is copied before Detach because Detach clears current.
  LgrItemPtr key = LgrCopyKey(*c->current);
  Detach(c);
  c->saved = std::move(key);
}

// Re-finds a parked cursor's key without running the access hook.
int Refind(LgrCursor* c, LgrItem** out) {
  *out = nullptr;
  // Only a parked cursor searches. A saved key that is no longer in the leaf leaves the cursor
  // parked on it with *out null.
  if (c->page == nullptr) {
    if (c->saved == nullptr) return 0;
    LgrPageObject* leaf = nullptr;
    if (const int err = LgrDescend(*c->file, c->saved->key(), 0, &leaf); err != 0) return err;
    if (leaf == nullptr) return 0;
    LgrItem* r = leaf->tree.FindLessOrEqual(c->saved->key());
    if (r == nullptr || LgrItemOrder(r->key(), c->saved->key()) != 0) return 0;
    Attach(c, leaf, r);
  }
  // A record with a zero-length key stays current but is reported as null.
  if (c->current->key_length != 0) *out = c->current;
  return 0;
}

}  // namespace

// Clearing unlinks the cursor so its page's list keeps no dangling pointer.
LgrCursor::~LgrCursor() { LgrClearCursor(this); }

// Clearing runs before file changes, so an attached cursor leaves its old page first.
void LgrInitCursor(LgrCursor* cursor, LgrBTreeFile* file) {
  LgrClearCursor(cursor);
  cursor->file = file;
}

void LgrClearCursor(LgrCursor* cursor) {
  Detach(cursor);
  cursor->saved.reset();
}

void LgrAttachCursor(LgrCursor* cursor, LgrPageObject* page, LgrItem* record) {
  Attach(cursor, page, record);
}

LgrItem* LgrCursorNeighbour(const LgrCursor* cursor, bool backwards) {
  if (cursor->page == nullptr) return nullptr;
  const LgrPageTree& tree = cursor->page->tree;
  return backwards ? tree.Previous(cursor->current) : tree.Next(cursor->current);
}

// Park removes the list head on each pass, so the list shrinks by one until it is empty.
void LgrParkCursorsOfPage(LgrPageObject* page) {
  while (page->cursors != nullptr) Park(page->cursors);
}

// Without insert the whole record, data included, becomes the saved key. With insert the key is
// copied before the record moves into LgrInsertItem; on failure the cursor stays cleared.
int LgrSetCursor(LgrCursor* cursor, LgrItemPtr record, bool insert) {
  LgrClearCursor(cursor);
  if (!insert) {
    cursor->saved = std::move(record);
    return 0;
  }
  LgrItemPtr key = LgrCopyKey(*record);
  if (const int err = LgrInsertItem(*cursor->file, std::move(record)); err != 0) return err;
  cursor->saved = std::move(key);
  return 0;
}

int LgrCursorCurrent(LgrCursor* cursor, LgrItem** out) {
  *out = nullptr;
  if (const int err = cursor->file->BeginAccess(); err != 0) return err;
  return Refind(cursor, out);
}

int LgrInsertAtCursor(LgrCursor* cursor, LgrItemPtr record) {
  LgrBTreeFile& file = *cursor->file;
  if (file.read_mode) file.internal_errors.Report(231);
  if (const int err = LgrCheckRecordSize(*record); err != 0) return err;
  if (const int err = file.BeginAccess(); err != 0) return err;
  LgrPageObject* page = cursor->page;
  // Both bounds are strict. On a page holding "", a, b, inserting "aa" stays local ("" < aa < b);
  // inserting "c" or "b" goes through the root.
  if (page != nullptr && LgrItemOrder(page->tree.First()->key(), record->key()) < 0 &&
      LgrItemOrder(record->key(), page->tree.Last()->key()) < 0) {
    // The page takes the raw pointer; the cursor is attached to it straight away.
    LgrItem* r = record.release();
    if (!LgrInsertIntoPage(page, r)) file.internal_errors.Report(706);
    Attach(cursor, page, r);
    if (const int err = LgrSplitCheck(file, page); err != 0) {
      file.DiscardChanges();
      return err;
    }
  } else {
    LgrItemPtr key = LgrCopyKey(*record);
    if (const int err = LgrInsertAtLevel(file, std::move(record), 0); err != 0) {
      file.DiscardChanges();
      return err;
    }
    LgrClearCursor(cursor);
    cursor->saved = std::move(key);
  }
  // Either branch may leave the cursor parked (a split parks the page's cursors), so Refind
  // re-attaches it; only its error matters here.
  LgrItem* current = nullptr;
  const int err = Refind(cursor, &current);
  if (err != 0) file.DiscardChanges();
  return err;
}

int LgrDeleteAtCursor(LgrCursor* cursor) {
  LgrBTreeFile& file = *cursor->file;
  LgrItem* d = nullptr;
  if (const int err = LgrCursorCurrent(cursor, &d); err != 0) return err;
  if (d == nullptr) file.internal_errors.Report(780);
  LgrPageObject* page = cursor->page;
  // In-place delete while d has a predecessor in the page. Other cursors are collected first
  // because Park unlinks them from the list being walked, and all are parked before d is freed.
  if (LgrItem* previous = page->tree.Previous(d)) {
    if (file.read_mode) file.internal_errors.Report(337);
    // Other cursors on the record lose it: they keep its key.
    std::vector<LgrCursor*> others;
    for (LgrCursor* c = page->cursors; c != nullptr; c = c->next) {
      if (c != cursor && c->current == d) others.push_back(c);
    }
    for (LgrCursor* c : others) Park(c);
    if (!page->tree.Unlink(d)) file.internal_errors.Report(300);
    page->accounted_size -= LgrRecordAccount(page->level, *d);
    LgrMarkPageDirty(page);
    file.dirty = true;
    cursor->current = previous;
    LgrFreeItem(d);
    return 0;
  }
  // The key is copied out because LgrDeleteKey removes d. The cursor is parked on the last key
  // below it anywhere in the tree, or on LgrNewItem(0, 0) when none is found.
  const std::vector<std::uint8_t> key(d->key().begin(), d->key().end());
  LgrClearCursor(cursor);
  LgrItem* below = nullptr;
  if (const int err = LgrFindLastBelow(file, key, &below); err != 0) return err;
  cursor->saved = below != nullptr ? LgrCopyKey(*below) : LgrNewItem(0, 0);
  return LgrDeleteKey(file, key);
}

// Marks only the page; unlike the delete path, file.dirty is not set. A parked cursor is left
// alone.
void LgrTouchCursorPage(LgrCursor* cursor) {
  if (cursor->page == nullptr) return;
  if (cursor->file->read_mode) cursor->file->internal_errors.Report(337);
  LgrMarkPageDirty(cursor->page);
}

}  // namespace lgr

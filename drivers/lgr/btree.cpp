#include "drivers/lgr/btree.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "drivers/lgr/cursor.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/placement.h"

namespace lgr {
namespace {

using Key = std::vector<std::uint8_t>;

Key CopyOf(std::span<const std::uint8_t> key) { return Key(key.begin(), key.end()); }

// A copy of a key that lies in a page a fetch may evict; kept on the stack
// when short, as record, memo and most index keys are.
class KeyCopy {
 public:
  explicit KeyCopy(std::span<const std::uint8_t> key) : size_(key.size()) {
    if (size_ <= kInline) {
      std::copy(key.begin(), key.end(), inline_);
      data_ = inline_;
    } else {
      long_ = CopyOf(key);
      data_ = long_.data();
    }
  }
  KeyCopy(const KeyCopy&) = delete;
  KeyCopy& operator=(const KeyCopy&) = delete;
  std::span<const std::uint8_t> span() const { return {data_, size_}; }

 private:
  static constexpr std::size_t kInline = 320;
  std::uint8_t inline_[kInline];
  Key long_;
  const std::uint8_t* data_;
  std::size_t size_;
};

// The key range a page must keep to: [lo, hi), hi open-ended when absent.
// Both point into entries of the pages above it on the way down: index
// pages, which the cache keeps while they are clean (and never trims while
// they are changed), so no key is copied on the way.
struct Bounds {
  std::span<const std::uint8_t> lo;
  std::optional<std::span<const std::uint8_t>> hi;
};

bool PageWithin(const LgrPageObject* page, const Bounds& b) {
  const LgrItem* first = page->tree.First();
  const LgrItem* last = page->tree.Last();
  if (first == nullptr) return false;
  if (LgrItemOrder(first->key(), b.lo) < 0) return false;
  return !b.hi || LgrItemOrder(last->key(), *b.hi) < 0;
}

// Fetches the child of `entry` in `parent`, checking its level and, when it
// has not been checked before, that its keys lie within the entry's range.
int FetchChild(LgrBTreeFile& file, const LgrPageObject* parent, const LgrItem* entry,
               Bounds* bounds, LgrPageObject** out) {
  *out = nullptr;
  Bounds child_bounds{entry->key(), bounds->hi};
  if (const LgrItem* next = parent->tree.Next(entry)) child_bounds.hi = next->key();
  const std::int32_t address = entry->child_page;
  const std::uint8_t level = static_cast<std::uint8_t>(parent->level - 1);
  LgrPageObject* child = nullptr;
  if (const int err = LgrGetPage(file, address, &child); err != 0) return err;
  if (child->level != level) return di::ErrInvalidDataFile;
  if (!child->checked) {
    if (!PageWithin(child, child_bounds)) return di::ErrInvalidDataFile;
    child->checked = true;
  }
  *bounds = child_bounds;
  *out = child;
  return 0;
}

int Fail(LgrBTreeFile& file, int err) {
  if (err != 0) file.DiscardChanges();
  return err;
}

// Page account and dirty marks after a record left a page.
void NoteRemoved(LgrBTreeFile& file, LgrPageObject* page, const LgrItem& record) {
  page->accounted_size -= LgrRecordAccount(page->level, record);
  LgrMarkPageDirty(page);
  file.dirty = true;
}

int FixUp(LgrBTreeFile& file, LgrPageObject* child, const Key& entry_key);

// The smallest record above `key` below `page`, and the leaf it lies in.
int NextFrom(LgrBTreeFile& file, LgrPageObject* page, Bounds bounds,
             std::span<const std::uint8_t> key, LgrItem** out, LgrPageObject** leaf) {
  *out = nullptr;
  if (page->level == 0) {
    *out = page->tree.FindGreater(key);
    *leaf = page;
    return 0;
  }
  LgrPagePin pin(page);
  if (const LgrItem* e = page->tree.FindLessOrEqual(key)) {
    Bounds b = bounds;
    LgrPageObject* child = nullptr;
    if (const int err = FetchChild(file, page, e, &b, &child); err != 0) return err;
    if (const int err = NextFrom(file, child, b, key, out, leaf); err != 0) return err;
    if (*out != nullptr) return 0;
  }
  if (const LgrItem* g = page->tree.FindGreater(key)) {
    LgrPageObject* child = nullptr;
    if (const int err = FetchChild(file, page, g, &bounds, &child); err != 0) return err;
    return NextFrom(file, child, bounds, key, out, leaf);
  }
  return 0;
}

}  // namespace

bool LgrIsRoot(const LgrBTreeFile& file, const LgrPageObject* page) {
  return page->address == static_cast<std::int32_t>(file.header.root_page);
}

int LgrCheckRecordSize(const LgrItem& record) {
  if (record.length > kMaxRecordLength || record.key_length > kMaxKeyLength) {
    return kErrRecordTooLarge;
  }
  return 0;
}

int LgrGetRoot(LgrBTreeFile& file, LgrPageObject** out) {
  *out = nullptr;
  if (const int err = file.BeginAccess(); err != 0) return err;
  if (file.header.change_count == 0) {
    // Never had a root. In read access the tree is empty and nothing is made.
    if (file.read_mode) return 0;
    LgrPageObject* root = LgrNewPage(file, 0);
    file.header.change_count = 1;
    file.header.root_page = static_cast<std::uint32_t>(root->address);
    LgrInsertIntoPage(root, LgrNewItem(0, 0).release());
    *out = root;
    return 0;
  }
  LgrPageObject* root = nullptr;
  if (const int err = LgrGetPage(file, static_cast<std::int32_t>(file.header.root_page), &root);
      err != 0) {
    return err;
  }
  root->checked = true;
  *out = root;
  return 0;
}

int LgrDescend(LgrBTreeFile& file, std::span<const std::uint8_t> key, std::uint8_t level,
               LgrPageObject** out) {
  *out = nullptr;
  LgrPageObject* page = nullptr;
  if (const int err = LgrGetRoot(file, &page); err != 0 || page == nullptr) return err;
  if (page->level < level) file.internal_errors.Report(1194);
  Bounds bounds;
  while (page->level > level) {
    const LgrItem* e = page->tree.FindLessOrEqual(key);
    if (e == nullptr) return di::ErrInvalidDataFile;
    if (const int err = FetchChild(file, page, e, &bounds, &page); err != 0) return err;
  }
  *out = page;
  return 0;
}

int LgrFindExact(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out) {
  *out = nullptr;
  LgrPageObject* leaf = nullptr;
  if (const int err = LgrDescend(file, key, 0, &leaf); err != 0 || leaf == nullptr) return err;
  LgrItem* r = leaf->tree.FindLessOrEqual(key);
  if (r != nullptr && LgrItemOrder(r->key(), key) == 0) *out = r;
  return 0;
}

int LgrFindLastBelow(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out,
                     LgrPageObject** leaf) {
  *out = nullptr;
  if (leaf != nullptr) *leaf = nullptr;
  LgrPageObject* page = nullptr;
  if (const int err = LgrGetRoot(file, &page); err != 0 || page == nullptr) return err;
  Bounds bounds;
  while (page->level > 0) {
    const LgrItem* e = page->tree.FindLess(key);
    if (e == nullptr) return 0;
    if (const int err = FetchChild(file, page, e, &bounds, &page); err != 0) return err;
  }
  LgrItem* r = page->tree.FindLess(key);
  if (r != nullptr && r->key_length != 0) {
    *out = r;
    if (leaf != nullptr) *leaf = page;
  }
  return 0;
}

int LgrNextItem(LgrBTreeFile& file, std::span<const std::uint8_t> key, LgrItem** out,
                LgrPageObject** leaf) {
  *out = nullptr;
  if (leaf != nullptr) *leaf = nullptr;
  const KeyCopy k(key);  // the key may lie in a page that a fetch evicts
  LgrPageObject* root = nullptr;
  if (const int err = LgrGetRoot(file, &root); err != 0 || root == nullptr) return err;
  LgrPageObject* found_in = nullptr;
  const int err = NextFrom(file, root, Bounds{}, k.span(), out, &found_in);
  if (leaf != nullptr && *out != nullptr) *leaf = found_in;
  return err;
}

int LgrNextItemAfter(LgrBTreeFile& file, const LgrItem* record, LgrItem** out) {
  *out = nullptr;
  const KeyCopy k(record->key());
  const std::uint64_t generation = file.cache.generation;
  if (const int err = file.BeginAccess(); err != 0) return err;
  if (generation == file.cache.generation) {
    // Still cached: the successor within the page, found through the links.
    const LgrPageTree tree(&file.nil);
    if (LgrItem* next = tree.Next(record)) {
      *out = next;
      return 0;
    }
  }
  return LgrNextItem(file, k.span(), out);
}

bool LgrInsertIntoPage(LgrPageObject* page, LgrItem* record) {
  if (!page->tree.Insert(record)) return false;
  page->accounted_size += LgrRecordAccount(page->level, *record);
  LgrMarkPageDirty(page);
  page->owner().dirty = true;
  return true;
}

int LgrInsertAtLevel(LgrBTreeFile& file, LgrItemPtr record, std::uint8_t level) {
  LgrPageObject* page = nullptr;
  if (const int err = LgrDescend(file, record->key(), level, &page); err != 0) return err;
  if (page == nullptr) file.internal_errors.Report(1194);
  if (!LgrInsertIntoPage(page, record.get())) file.internal_errors.Report(706);
  record.release();
  return LgrSplitCheck(file, page);
}

int LgrInsertItem(LgrBTreeFile& file, LgrItemPtr record) {
  if (const int err = LgrCheckRecordSize(*record); err != 0) return err;
  if (file.read_mode) file.internal_errors.Report(1194);
  return Fail(file, LgrInsertAtLevel(file, std::move(record), 0));
}

int LgrInsertIfAbsent(LgrBTreeFile& file, LgrItemPtr record, bool* present) {
  *present = false;
  LgrPageObject* leaf = nullptr;
  if (const int err = LgrDescend(file, record->key(), 0, &leaf); err != 0) return err;
  // No root in read access: the insert reports what it must.
  if (leaf == nullptr) return LgrInsertItem(file, std::move(record));
  if (!file.read_mode && LgrCheckRecordSize(*record) == 0) {
    // One walk of the leaf's tree: the insert finds an equal key on its
    // way down and then changes nothing.
    if (!LgrInsertIntoPage(leaf, record.get())) {
      *present = true;
      return 0;
    }
    record.release();
    return Fail(file, LgrSplitCheck(file, leaf));
  }
  const LgrItem* r = leaf->tree.FindLessOrEqual(record->key());
  if (r != nullptr && LgrItemOrder(r->key(), record->key()) == 0) {
    *present = true;
    return 0;
  }
  if (const int err = LgrCheckRecordSize(*record); err != 0) return err;
  if (file.read_mode) file.internal_errors.Report(1194);
  // The leaf the descent reached is where the insert's own descent ends.
  if (!LgrInsertIntoPage(leaf, record.get())) file.internal_errors.Report(706);
  record.release();
  return Fail(file, LgrSplitCheck(file, leaf));
}

int LgrSplitCheck(LgrBTreeFile& file, LgrPageObject* p) {
  const std::uint32_t account = p->accounted_size;
  if (!(account > kSplitAccount ||
        (account > kSplitCountAccount && p->tree.count() > kSplitRecordCount))) {
    return 0;
  }
  if (p->tree.count() < 2) file.internal_errors.Report(1364);
  LgrParkCursorsOfPage(p);
  LgrMarkPageDirty(p);
  LgrPageObject* half = p;
  if (LgrIsRoot(file, p)) {
    // The root keeps its address: its records move to a new page below it.
    LgrPageObject* q = LgrNewPage(file, p->level);
    q->tree.Adopt(p->tree.TakeAll());
    q->accounted_size = p->accounted_size;
    p->level = static_cast<std::uint8_t>(p->level + 1);
    p->accounted_size = kPageHeaderBytes;
    LgrItemPtr entry = file.index_entries.CopyKey(*q->tree.First());
    entry->child_page = q->address;
    LgrInsertIntoPage(p, entry.release());
    half = q;
  }
  LgrPageObject* r = LgrNewPage(file, half->level);
  LgrItem* t = half->tree.TakeAll();
  LgrItem* left = t->left;
  LgrItem* right = t->right;
  t->left = t->right = &file.nil;
  half->tree.Adopt(left);
  r->tree.Adopt(right);
  (half->tree.count() < r->tree.count() ? half : r)->tree.Insert(t);
  std::vector<LgrItem*> records;
  half->tree.InOrder(&records);
  half->accounted_size = LgrAccountOf(half->level, records);
  records.clear();
  r->tree.InOrder(&records);
  r->accounted_size = LgrAccountOf(r->level, records);

  LgrItemPtr entry = file.index_entries.CopyKey(*r->tree.First());
  entry->child_page = r->address;
  if (const int err = LgrInsertAtLevel(file, std::move(entry), r->level + 1); err != 0) {
    return err;
  }
  if (const int err = LgrSplitCheck(file, half); err != 0) return err;
  return LgrSplitCheck(file, r);
}

int LgrDeleteItem(LgrBTreeFile& file, const LgrItem* record) {
  const Key key = CopyOf(record->key());
  return LgrDeleteKey(file, key);
}

int LgrDeleteKey(LgrBTreeFile& file, std::span<const std::uint8_t> key_in) {
  if (file.read_mode) file.internal_errors.Report(1203);
  const Key key = CopyOf(key_in);
  LgrPageObject* leaf = nullptr;
  if (const int err = LgrDescend(file, key, 0, &leaf); err != 0) return Fail(file, err);
  if (leaf == nullptr) file.internal_errors.Report(780);
  LgrItem* d = leaf->tree.FindLessOrEqual(key);
  if (d == nullptr || LgrItemOrder(d->key(), key) != 0 || d->key_length == 0) {
    file.internal_errors.Report(780);
  }
  // Only a page that loses its first record has an entry above it to
  // renew or remove; any other keeps its first record and its entry.
  const bool was_first = d == leaf->tree.First();
  const Key first = was_first ? CopyOf(d->key()) : Key();
  LgrParkCursorsOfPage(leaf);
  if (!leaf->tree.Remove(d)) file.internal_errors.Report(780);
  NoteRemoved(file, leaf, *d);
  LgrFreeItem(d);
  if (!was_first) return 0;
  return Fail(file, FixUp(file, leaf, first));
}

int LgrFindParentEntry(LgrBTreeFile& file, std::span<const std::uint8_t> key,
                       std::int32_t child_address, LgrPageObject** parent, LgrItem** entry) {
  *parent = nullptr;
  *entry = nullptr;
  LgrPageObject* page = nullptr;
  if (const int err = LgrGetRoot(file, &page); err != 0) return err;
  if (page == nullptr) return di::ErrInvalidDataFile;
  Bounds bounds;
  for (;;) {
    // A leaf reached without finding the pointer: the file is damaged.
    if (page->level == 0) return di::ErrInvalidDataFile;
    LgrItem* e = page->tree.FindLessOrEqual(key);
    if (e == nullptr) return di::ErrInvalidDataFile;
    if (e->child_page == child_address) {
      *parent = page;
      *entry = e;
      return 0;
    }
    if (const int err = FetchChild(file, page, e, &bounds, &page); err != 0) return err;
  }
}

namespace {

// After `child` lost records: frees it when it is empty and removes its
// entry, or renews its entry when its first key changed; then the same one
// level up. `entry_key` is the key of child's entry in its parent.
int FixUp(LgrBTreeFile& file, LgrPageObject* child, const Key& entry_key) {
  if (LgrIsRoot(file, child)) return 0;
  LgrPageObject* parent = nullptr;
  LgrItem* e = nullptr;
  if (const int err = LgrFindParentEntry(file, entry_key, child->address, &parent, &e); err != 0) {
    return err;
  }
  if (LgrItemOrder(e->key(), entry_key) != 0) return di::ErrInvalidDataFile;
  const Key parent_first = CopyOf(parent->tree.First()->key());
  if (child->tree.empty()) {
    const std::int32_t address = child->address;
    LgrDropPage(child);
    // A page made by a split since the last write-out has no slot to free.
    if (address >= 0) {
      LgrPagePin pin(parent);  // freeing the slot fetches and moves pages
      if (const int err = LgrFreeSlot(file, static_cast<std::uint32_t>(address)); err != 0) {
        return err;
      }
    }
    if (!parent->tree.Unlink(e)) file.internal_errors.Report(780);
    NoteRemoved(file, parent, *e);
    LgrFreeItem(e);
    return FixUp(file, parent, parent_first);
  }
  const LgrItem* first = child->tree.First();
  if (LgrItemOrder(first->key(), e->key()) <= 0) return 0;
  LgrItemPtr renewed = file.index_entries.CopyKey(*first);
  renewed->child_page = child->address;
  if (!parent->tree.Unlink(e)) file.internal_errors.Report(780);
  NoteRemoved(file, parent, *e);
  LgrFreeItem(e);
  if (!LgrInsertIntoPage(parent, renewed.get())) file.internal_errors.Report(706);
  renewed.release();
  if (const int err = LgrSplitCheck(file, parent); err != 0) return err;
  return FixUp(file, parent, parent_first);
}

}  // namespace

}  // namespace lgr

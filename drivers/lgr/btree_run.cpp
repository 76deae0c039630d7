/*
 * Lays a sorted run of new records into a gap of the tree as whole leaves instead of one descent
 * per record. `LgrInsertRun` checks every record's size first, so an oversized record changes
 * nothing. While the root is still a leaf, records go in one at a time until the tree gains a
 * level. After that it finds the leaf for the run's first key and moves that leaf's records above
 * the key onto the run's tail. It then packs the run greedily into new leaves, each of which gets
 * an index entry at level 1. Any later error discards the file's changes.
 */
#include "drivers/lgr/btree_run.h"

#include <utility>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/page_image.h"

namespace lgr {
namespace {

// Whether a leaf of `count` records and `account` bytes takes one more of
// `size` bytes without the split rule asking for a split.
bool LeafTakes(std::uint32_t account, std::uint32_t count, std::uint32_t size) {
  const std::uint32_t grown = account + size;
  // A leaf takes the record only if the grown account stays within kSplitAccount and, above
  // kSplitCountAccount, only while it holds fewer than kSplitRecordCount records.
  return grown <= kSplitAccount && (grown <= kSplitCountAccount || count < kSplitRecordCount);
}

int Fail(LgrBTreeFile& file, int err) {
  // With 0 it returns 0 and leaves the file as it is.
  if (err != 0) file.DiscardChanges();
  return err;
}

// Takes the records above `key` out of `leaf` and appends them to `out`,
// in key order. The leaf keeps at least its first record (it is below the
// key, which no record equals).
void TakeRecordsAbove(LgrBTreeFile& file, LgrPageObject* leaf, std::span<const std::uint8_t> key,
                      std::vector<LgrItemPtr>* out) {
  std::vector<LgrItem*> records;
  leaf->tree.InOrder(&records);
  std::size_t keep = 0;
  while (keep < records.size() && LgrItemOrder(records[keep]->key(), key) < 0) ++keep;
  if (keep == records.size()) return;
  // Cursors on this page are parked before its tree is rebuilt, since records leave it.
  LgrParkCursorsOfPage(leaf);
  leaf->tree.TakeAll();
  const std::span<LgrItem* const> kept(records.data(), keep);
  leaf->tree.BuildBalanced(kept);
  // The leaf's account is recomputed from the kept records only.
  leaf->accounted_size =
      LgrAccountOf(leaf->level, {const_cast<const LgrItem* const*>(kept.data()), keep});
  for (std::size_t i = keep; i < records.size(); ++i) out->emplace_back(records[i]);
  LgrMarkPageDirty(leaf);
  file.dirty = true;
}

}  // namespace

int LgrRunFitsGap(LgrBTreeFile& file, std::span<const LgrItemPtr> run, bool* gap) {
  *gap = false;
  LgrItem* found = nullptr;
  if (const int err = LgrFindExact(file, run.front()->key(), &found); err != 0) return err;
  // When the run's first key is present, there is no gap.
  if (found != nullptr) return 0;
  if (const int err = LgrNextItem(file, run.front()->key(), &found); err != 0) return err;
  *gap = found == nullptr || LgrItemOrder(found->key(), run.back()->key()) > 0;
  return 0;
}

int LgrInsertRun(LgrBTreeFile& file, std::vector<LgrItemPtr> run) {
  for (const LgrItemPtr& record : run) {
    if (const int err = LgrCheckRecordSize(*record); err != 0) return err;
  }
  std::size_t from = 0;
  for (;; ++from) {
    LgrPageObject* root = nullptr;
    if (const int err = LgrGetRoot(file, &root); err != 0) return Fail(file, err);
    if (root->level > 0 || from == run.size()) break;
    // `LgrInsertItem` discards changes itself on error. The root is fetched again each round
    // because an insert may split it; `from` ends at the first record not yet inserted.
    if (const int err = LgrInsertItem(file, std::move(run[from])); err != 0) return err;
  }
  if (from == run.size()) return 0;
  run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(from));

  LgrPageObject* leaf = nullptr;
  if (const int err = LgrDescend(file, run.front()->key(), 0, &leaf); err != 0) {
    return Fail(file, err);
  }
  // In a gap, the moved records are all above the run's last key, so appending them keeps the run
  // in order.
  TakeRecordsAbove(file, leaf, run.front()->key(), &run);

  std::vector<LgrItem*> records;
  for (std::size_t first = 0; first < run.size();) {
    // Each new leaf's account starts with the page header bytes.
    std::uint32_t account = kPageHeaderBytes;
    std::size_t end = first;
    // A leaf always takes its first record, even if `LeafTakes` would refuse it. The count passed
    // is the number of records already placed in this leaf.
    while (end < run.size() &&
           (end == first || LeafTakes(account, static_cast<std::uint32_t>(end - first),
                                      LgrRecordAccount(0, *run[end])))) {
      account += LgrRecordAccount(0, *run[end]);
      ++end;
    }
    records.clear();
    // `release` hands each record over to the new page's tree.
    for (std::size_t i = first; i < end; ++i) records.push_back(run[i].release());
    LgrPageObject* page = LgrNewPage(file, 0);
    page->tree.BuildBalanced(records);
    page->accounted_size = account;
    file.dirty = true;
    // Following the index rule, the entry's key is a copy of the leaf's first key; its insert at
    // level 1 may split pages upward.
    LgrItemPtr entry = file.index_entries.CopyKey(*page->tree.First());
    entry->child_page = page->address;
    if (const int err = LgrInsertAtLevel(file, std::move(entry), 1); err != 0) {
      return Fail(file, err);
    }
    first = end;
  }
  return 0;
}

}  // namespace lgr

#include "drivers/lgr/table_build.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_run.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/page_image.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_ops.h"

namespace lgr {
namespace {

// Opens the table for the build when it is not open, and closes it again.
class BuildOpen {
 public:
  explicit BuildOpen(LgrTableDesc& t) : t_(t) {
    if (!(t_.table_flags & kTableAttached)) {
      opened_ = true;
      error_ = LgrAttachTable(t_, kModeBuild, false);
    }
  }
  ~BuildOpen() { Close(); }
  BuildOpen(const BuildOpen&) = delete;
  BuildOpen& operator=(const BuildOpen&) = delete;
  int error() const { return error_; }
  // Closes a table this build opened; `result` when it is an error, else
  // the close's own (its commit and release).
  int Close(int result = 0) {
    if (!opened_) return result;
    opened_ = false;
    const int close = LgrCloseTable(t_);
    return result != 0 ? result : close;
  }

 private:
  LgrTableDesc& t_;
  bool opened_ = false;
  int error_ = 0;
};

std::uint32_t MinNonZero(std::uint32_t a, std::uint32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

struct BuildState {
  LgrTableDesc& t;
  LgrKeyDesc& key;
  di::PreparedFilter* filter;
  std::uint32_t count = 0;
  std::uint32_t first_duplicate = 0;
  // Bytes of the entries laid down as leaves since the file's last commit,
  // over every key of the build.
  std::uint64_t& laid_bytes;
};

// Stores the count and mark, then commits the key's tree. Returns the
// commit's result.
int StoreAndCommit(BuildState& b, std::uint32_t mark) {
  b.laid_bytes = 0;
  if (const int err = LgrWriteMeta(*b.key.meta_cursor, {b.count, mark}); err != 0) return err;
  b.key.tree->dirty = true;
  return LgrCommitUnlessInTransaction(*b.key.tree);
}

// How a key's build ends: with its own commit, or leaving the commit to a
// build of all keys.
enum class KeyEnd { kCommit, kStoreOnly };

// One batch from the first data record numbered `start` or more. Sets
// *next to the number of the first record left for the next batch, 0 when
// none is left.
int BuildBatch(BuildState& b, std::uint32_t start, std::uint32_t* next) {
  *next = 0;
  LgrBTreeFile& file = *b.t.btree_file;
  const std::uint32_t value_length = b.key.ValueLength();
  const std::uint32_t per_batch =
      std::max<std::uint32_t>(1, kBuildBatchBytes / (value_length + 38));
  std::vector<LgrItemPtr> entries;  // the batch's entries, in record order
  std::vector<std::uint8_t> from = LgrDataKey(b.t.table_number, start);
  LgrItem* record = nullptr;
  if (const int err = LgrFindExact(file, from, &record); err != 0) return err;
  if (record == nullptr) {
    if (const int err = LgrNextItem(file, from, &record); err != 0) return err;
  }
  std::uint32_t taken = 0;
  for (;;) {
    if (record == nullptr || record->key_length != kDataKeyBytes ||
        GetBigU32(record->bytes()) != b.t.table_number || record->bytes()[4] != kKindData) {
      break;
    }
    const std::uint32_t number = GetBigU32(record->bytes() + 5);
    if (taken == per_batch) {
      *next = number;
      break;
    }
    ++taken;
    const std::size_t n = std::min<std::size_t>(record->data().size(), b.t.record_size);
    std::memcpy(b.t.record, record->data().data(), n);
    if (n < b.t.record_size) std::memset(b.t.record + n, 0, b.t.record_size - n);
    if (b.t.attribute_bits & di::StateAttrOem) di::ConvertRecordOemToAnsi(*b.t.file, b.t.record);
    const bool blank = b.key.optional() && LgrKeyIsBlank(b.key, b.t.record, b.t.record_size);
    if (b.filter != nullptr) {
      // A filter may look at other tables of the file, whose pages the
      // cache may then trade for this record's: find the next from its key.
      const std::vector<std::uint8_t> key_bytes(record->key().begin(), record->key().end());
      const bool left_out = b.filter->Evaluate() == di::FilterResult::kFalse;
      if (!blank && !left_out) {
        LgrItemPtr entry =
            LgrMakeKeyEntry(b.t.table_number, b.key, b.t.record, b.t.record_size, number);
        if (entry == nullptr) return di::ErrInsufficientMemory;
        entries.push_back(std::move(entry));
      }
      if (const int err = LgrNextItem(file, key_bytes, &record); err != 0) return err;
      continue;
    }
    if (!blank) {
      LgrItemPtr entry =
          LgrMakeKeyEntry(b.t.table_number, b.key, b.t.record, b.t.record_size, number);
      if (entry == nullptr) return di::ErrInsufficientMemory;
      entries.push_back(std::move(entry));
    }
    // Nothing of the file was fetched since the record was found: its
    // successor in its page is still there.
    if (const int err = LgrNextItemAfter(file, record, &record); err != 0) return err;
  }

  // Key order; of entries with one key (a unique key's value met again)
  // the first record's stays, as its record came first.
  std::stable_sort(entries.begin(), entries.end(), [](const LgrItemPtr& x, const LgrItemPtr& y) {
    return LgrItemOrder(x->key(), y->key()) < 0;
  });
  // One entry per key: of entries with one key the first stays.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (kept > 0 && LgrItemOrder(entries[kept - 1]->key(), entries[i]->key()) == 0) {
      b.first_duplicate = MinNonZero(b.first_duplicate, LgrKeyEntryRecord(*entries[i]));
      continue;
    }
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  entries.resize(kept);
  if (entries.empty()) return 0;
  // Where the key has no entry yet in the batch's range (a key built from
  // scratch), the batch is laid down as whole leaves.
  bool gap = false;
  if (const int err = LgrRunFitsGap(*b.key.tree, entries, &gap); err != 0) return err;
  if (gap) {
    b.count += static_cast<std::uint32_t>(entries.size());
    for (const LgrItemPtr& entry : entries) b.laid_bytes += LgrRecordAccount(0, *entry);
    if (const int err = LgrInsertRun(*b.key.tree, std::move(entries)); err != 0) return err;
    if (b.laid_bytes >= kBuildCommitBytes) {
      return StoreAndCommit(b, b.key.dynamic() ? 0 : start);
    }
    return 0;
  }
  // Else merged into the key's tree in key order.
  for (LgrItemPtr& entry : entries) {
    LgrItem* there = nullptr;
    if (const int err = LgrFindExact(*b.key.tree, entry->key(), &there); err != 0) return err;
    if (there != nullptr) {
      if (!b.key.dup() && LgrKeyEntryRecord(*there) != LgrKeyEntryRecord(*entry)) {
        b.first_duplicate = MinNonZero(b.first_duplicate, LgrKeyEntryRecord(*entry));
      }
      continue;
    }
    if (const int err = LgrInsertItem(*b.key.tree, std::move(entry)); err != 0) return err;
    ++b.count;
    if (b.key.tree->DirtyCount() >= kBuildCommitPages) {
      if (const int err = StoreAndCommit(b, b.key.dynamic() ? 0 : start); err != 0) return err;
    }
  }
  return 0;
}

// Deletes the entries of an index key for records numbered `start` or
// more and counts the rest.
int TrimIndexEntries(LgrTableDesc& t, LgrKeyDesc& key, std::uint32_t start, std::uint32_t* left) {
  *left = 0;
  std::vector<std::uint8_t> at(5);
  PutBigU32(at.data(), t.table_number);
  at[4] = key.key_index;
  const std::vector<std::uint8_t> prefix = at;
  for (;;) {
    LgrItem* entry = nullptr;
    if (const int err = LgrNextItem(*key.tree, at, &entry); err != 0) return err;
    if (entry == nullptr || entry->key_length < 5 ||
        !std::equal(prefix.begin(), prefix.end(), entry->key().begin())) {
      return 0;
    }
    at.assign(entry->key().begin(), entry->key().end());
    if (LgrKeyEntryRecord(*entry) >= start) {
      if (const int err = LgrDeleteItem(*key.tree, entry); err != 0) return err;
    } else {
      ++*left;
    }
  }
}

int BuildOneKey(LgrTableDesc& t, LgrKeyDesc& key, di::PreparedFilter* filter, KeyEnd end,
                std::uint64_t* laid_bytes) {
  LgrBeginWriteAccess(*t.btree_file);
  if (key.components.empty()) return 0;
  std::uint32_t start = 1;
  BuildState b{t, key, filter, 0, 0, *laid_bytes};
  if (key.dynamic()) {
    key.meta_cursor.reset();
    key.own_tree = std::make_unique<LgrBTreeFile>();
    key.tree = key.own_tree.get();
    key.meta_cursor = std::make_unique<LgrCursor>(key.tree);
    std::uint8_t zero[8] = {};
    if (const int err =
            LgrSetCursor(key.meta_cursor.get(),
                         LgrMakeItem(LgrMetaKey(t.table_number, key.key_index), zero), true);
        err != 0) {
      return err;
    }
  } else {
    LgrMetaCounts meta;
    if (const int err = LgrReadMeta(*key.meta_cursor, &meta); err != 0) return err;
    start = (t.table_flags & kFullBuild) ? 1 : meta.mark;
    b.count = meta.count;
  }
  if (start == 0) return 0;
  if (key.index() && !key.dynamic()) {
    if (const int err = TrimIndexEntries(t, key, start, &b.count); err != 0) return err;
  } else if (key.dynamic()) {
    b.count = 0;
  }
  std::uint32_t next = start;
  while (next != 0) {
    if (const int err = BuildBatch(b, next, &next); err != 0) return err;
  }
  const std::uint32_t mark = key.dynamic() ? 0 : MinNonZero(next, b.first_duplicate);
  if (end == KeyEnd::kStoreOnly) {
    if (const int err = LgrWriteMeta(*b.key.meta_cursor, {b.count, mark}); err != 0) return err;
    b.key.tree->dirty = true;
  } else if (const int err = StoreAndCommit(b, mark); err != 0) {
    return err;
  }
  return b.first_duplicate != 0 ? di::ErrCreatesDuplicateKey : 0;
}

}  // namespace

int LgrBuildKeys(LgrTableDesc& t, LgrKeyDesc& key, const char* filter) {
  std::unique_ptr<di::PreparedFilter> prepared;
  if (filter != nullptr) {
    di::FilterEvaluator* evaluator = di::CurrentFilterEvaluator();
    if (evaluator == nullptr) return di::ErrUnsupportedFileDriverFunction;
    prepared = evaluator->Prepare(t.file, filter);
    if (prepared == nullptr) return di::ErrUnsupportedFileDriverFunction;
  }
  BuildOpen open(t);
  if (open.error() != 0) return open.error();
  std::uint64_t laid_bytes = 0;
  const int result = BuildOneKey(t, key, prepared.get(), KeyEnd::kCommit, &laid_bytes);
  t.table_flags &= ~kFullBuild;
  return open.Close(result);
}

int LgrRebuildAllKeys(LgrTableDesc& t, bool truncate) {
  BuildOpen open(t);
  if (open.error() != 0) return open.error();
  LgrBeginWriteAccess(*t.btree_file);
  int result = 0;
  std::uint64_t laid_bytes = 0;
  for (auto& key : t.keys) {
    if (key->index()) continue;
    const int err = BuildOneKey(t, *key, nullptr, KeyEnd::kStoreOnly, &laid_bytes);
    if (result == 0) result = err;
  }
  // One commit for every key: a crash before it leaves each key's mark
  // where it was, so the next build starts there again.
  if (const int err = LgrCommitUnlessInTransaction(*t.btree_file); err != 0 && result == 0) {
    result = err;
  }
  if (truncate) {
    LgrTruncateFile(*t.btree_file);
  } else {
    t.table_flags &= ~kFullBuild;
  }
  return open.Close(result);
}

}  // namespace lgr

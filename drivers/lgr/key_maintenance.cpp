/*
 * Keeps each key tree in step with one record as it changes from an old image to a new one.
 * LgrMaintainKeys calls MaintainOne for each key in turn. MaintainOne builds the old and new
 * entries, inserts the new entry before deleting the old, and adjusts the key's count in its meta
 * record; index keys and appends only lower the key's mark. When a unique key clashes,
 * LgrMaintainKeys runs again over the earlier keys with the images swapped, which puts them back.
 */
#include "drivers/lgr/key_maintenance.h"

#include <algorithm>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/table_ops.h"

namespace lgr {
namespace {

// The entry of `image` under `key`, or null for an absent image or a blank
// optional key.
LgrItemPtr EntryOf(const LgrTableDesc& table, const LgrKeyDesc& key, const char* image,
                   std::uint32_t record) {
  if (image == nullptr) return nullptr;
  if (key.optional() && LgrKeyIsBlank(key, image, table.record_size)) return nullptr;
  return LgrMakeKeyEntry(table.table_number, key, image, table.record_size, record);
}

bool SameKey(const LgrItem& a, const LgrItem& b) { return LgrItemOrder(a.key(), b.key()) == 0; }

int MaintainOne(LgrTableDesc& table, LgrKeyDesc& key, const char* new_image, const char* old_image,
                std::uint32_t record, bool append, bool* duplicate) {
  *duplicate = false;
  if (key.dynamic()) return 0;
  const bool marked_only = key.index() || append;
  LgrMetaCounts meta;
  const int meta_error = LgrReadMeta(*key.meta_cursor, &meta);
  // A missing meta record is not an error: counts and marks are then simply not kept.
  if (meta_error != 0 && meta_error != di::ErrRecordNotFound) return meta_error;
  const bool has_meta = meta_error == 0;
  // A mark already at or below this record covers it, so nothing is written.
  if (marked_only && has_meta && meta.mark != 0 && record >= meta.mark) return 0;

  LgrItemPtr old_entry = EntryOf(table, key, old_image, record);
  LgrItemPtr new_entry = EntryOf(table, key, new_image, record);
  // An entry whose key bytes are unchanged, as when a PUT leaves the key fields alone, needs no
  // tree work.
  if (old_entry && new_entry && SameKey(*old_entry, *new_entry)) return 0;
  if (marked_only) {
    // A mark of 0 means none is set, so any record becomes the mark.
    if (has_meta && (meta.mark == 0 || record < meta.mark)) {
      meta.mark = record;
      return LgrWriteMeta(*key.meta_cursor, meta);
    }
    return 0;
  }

  LgrBTreeFile& tree = *key.tree;
  std::int64_t change = 0;
  if (new_entry) {
    if (key.dup()) {
      if (const int err = LgrInsertItem(tree, std::move(new_entry)); err != 0) return err;
    } else {
      bool present = false;
      // Inserting first lets a unique clash be caught before the old entry is touched, which
      // leaves this key as it was.
      if (const int err = LgrInsertIfAbsent(tree, std::move(new_entry), &present); err != 0) {
        return err;
      }
      if (present) {
        *duplicate = true;
        return 0;
      }
    }
    ++change;
  }
  if (old_entry) {
    LgrItem* existing = nullptr;
    if (const int err = LgrFindExact(tree, old_entry->key(), &existing); err != 0) return err;
    // Only an entry that points at this record is deleted, so another record's equal value is left
    // in place.
    if (existing != nullptr && LgrKeyEntryRecord(*existing) == record) {
      if (const int err = LgrDeleteItem(tree, existing); err != 0) return err;
      --change;
    }
  }
  if (change != 0 && has_meta) {
    // change is -1, 0 or +1. It is added in 64 bits and then narrowed back to the stored count.
    meta.count = static_cast<std::uint32_t>(static_cast<std::int64_t>(meta.count) + change);
    return LgrWriteMeta(*key.meta_cursor, meta);
  }
  return 0;
}

}  // namespace

int LgrMaintainKeys(LgrTableDesc& table, const char* new_image, const char* old_image,
                    std::uint32_t record, bool append, std::size_t key_count) {
  key_count = std::min(key_count, table.keys.size());
  for (std::size_t k = 0; k < key_count; ++k) {
    bool duplicate = false;
    if (const int err =
            MaintainOne(table, *table.keys[k], new_image, old_image, record, append, &duplicate);
        err != 0) {
      return err;
    }
    if (duplicate) {
      // Take back what the keys before this one got.
      if (const int err = LgrMaintainKeys(table, old_image, new_image, record, append, k);
          err != 0 && err != di::ErrCreatesDuplicateKey) {
        return err;
      }
      return di::ErrCreatesDuplicateKey;
    }
  }
  return 0;
}

int LgrWouldDuplicate(LgrTableDesc& table, LgrKeyDesc& key, const char* image, std::uint32_t except,
                      bool* duplicate) {
  *duplicate = false;
  if (key.dup()) return 0;
  if (key.optional() && LgrKeyIsBlank(key, image, table.record_size)) return 0;
  // Only the key bytes are searched, and a unique key keeps its record number in the data, so 0 is
  // passed as the record.
  LgrItemPtr entry = LgrMakeKeyEntry(table.table_number, key, image, table.record_size, 0);
  LgrItem* existing = nullptr;
  if (const int err = LgrFindExact(*key.tree, entry->key(), &existing); err != 0) return err;
  *duplicate = existing != nullptr && (except == 0 || LgrKeyEntryRecord(*existing) != except);
  return 0;
}

}  // namespace lgr

/*
 * Adds, rewrites and removes records in the table's tree file. ADD and PUT change the key entries
 * through LgrMaintainKeys before the data item, so a duplicate key stops them before any data
 * changes. PUT and DELETE first lock the current record's number, then run their work in a lambda
 * so that on every return the hold is released and the WATCH flag is cleared. The table's
 * read_image and old_image hold ANSI images of the record, which PUT compares under WATCH, while
 * stored items are converted to the OEM set when the file's attribute bit asks.
 */
#include "drivers/lgr/record_write.h"

#include <algorithm>
#include <cstring>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/key_maintenance.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/memo_ops.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/record_read.h"
#include "drivers/lgr/table_ops.h"

namespace lgr {
namespace {

// The record buffer as stored: converted to the OEM set when the file asks.
LgrItemPtr DataRecord(LgrTableDesc& t, std::uint32_t record) {
  // A copy, so the OEM conversion below leaves t.record in the ANSI set that read_image and the
  // WATCH comparison use.
  std::vector<char> stored(t.record, t.record + t.record_size);
  if (t.attribute_bits & di::StateAttrOem) di::ConvertRecordAnsiToOem(*t.file, stored.data());
  return LgrMakeItem(
      LgrDataKey(t.table_number, record),
      std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()));
}

// The stored image of record `record` into `image` (converted from the OEM
// set when the file asks); *found false when there is none.
int StoredImage(LgrTableDesc& t, std::uint32_t record, std::vector<char>* image, bool* found) {
  LgrItem* item = nullptr;
  // A missing item is no error here: item stays null and the caller learns of it only through
  // *found.
  if (const int err = LgrFindExact(*t.btree_file, LgrDataKey(t.table_number, record), &item);
      err != 0) {
    return err;
  }
  *found = item != nullptr;
  if (item == nullptr) return 0;
  image->assign(t.record_size, 0);
  // The image always has record_size bytes: 10 stored bytes for a 12-byte record give those 10
  // bytes and then 2 zeros, while a longer stored item is cut.
  const std::size_t n = std::min<std::size_t>(item->data().size(), t.record_size);
  std::memcpy(image->data(), item->data().data(), n);
  if (t.attribute_bits & di::StateAttrOem) di::ConvertRecordOemToAnsi(*t.file, image->data());
  return 0;
}

// Big-endian, the order in which LgrAddRecord reads its number back with GetBigU32.
void NumberBytes(std::uint32_t n, std::uint8_t out[4]) { PutBigU32(out, n); }

// Locks the current record's number for a write unless this table already
// holds it. Returns 0, kErrLocked or the lock's error.
int LockForWrite(LgrTableDesc& t) {
  if (t.table_flags & kRecordHeld) return 0;
  std::uint8_t number[4];
  NumberBytes(t.current_record, number);
  const int err = LgrLockNumber(*t.btree_file, number);
  // Only a granted lock sets the flag, so a refused one is asked for again on the next write.
  if (err == 0) t.table_flags |= kRecordHeld;
  return err;
}

}  // namespace

int LgrAddRecord(LgrTableDesc& t, bool append) {
  LgrBTreeFile& file = *t.btree_file;
  if (const int err = LgrBeginWriteAccess(file); err != 0) return err;
  std::uint8_t number[4];
  if (const int err = LgrNextNumber(file, number); err != 0) return err;
  const std::uint32_t r = GetBigU32(number);
  // Key entries come before the data item: a duplicate on a unique key returns here after
  // LgrNextNumber has already used the number, so the next ADD gets a number one higher.
  if (const int err = LgrMaintainKeys(t, t.record, nullptr, r, append, t.keys.size()); err != 0) {
    return err;
  }
  LgrReleaseHeld(t);
  t.table_flags &= ~(kWatchImageValid | kMemosNotLoaded);
  // The added buffer becomes the read image, so a later PUT under WATCH compares the stored record
  // with exactly what was added.
  t.read_image.assign(t.record, t.record + t.record_size);
  if (const int err = LgrInsertAtCursor(t.append_cursor.get(), DataRecord(t, r)); err != 0) {
    return err;
  }
  t.current_record = r;
  LgrMetaCounts counts;
  const int meta = LgrReadMeta(*t.count_cursor, &counts);
  if (meta == di::ErrRecordNotFound) {
    // Another table state removed the table meanwhile: take the record back
    // with whatever is left of the table.
    if (const int err = LgrEmptyTableRecords(file, t.table_number); err != 0) return err;
    return di::ErrAccessDenied;
  }
  if (meta != 0) return meta;
  // The count grows only after the data item is in the tree.
  ++counts.count;
  if (const int err = LgrWriteMeta(*t.count_cursor, counts); err != 0) return err;
  return LgrWriteMemos(t, r);
}

int LgrPutRecord(LgrTableDesc& t) {
  LgrBTreeFile& file = *t.btree_file;
  if (const int err = LgrBeginWriteAccess(file); err != 0) return err;
  // A current record of 0 means there is none; LgrPutPointer sets 0 for an out-of-range number and
  // a successful DELETE sets it too.
  if (t.current_record == 0) return di::ErrRecordNotAvailable;
  const int lock = LockForWrite(t);
  if (lock == kErrLocked) {
    t.table_flags &= ~kWatchImageValid;
    return di::ErrAccessDenied;
  }
  if (lock != 0) return lock;
  // The lambda lets every early return still reach the release and flag clearing below.
  const int result = [&]() -> int {
    bool found = false;
    if (const int err = StoredImage(t, t.current_record, &t.old_image, &found); err != 0) {
      return err;
    }
    if (!found) return di::ErrRecordNotAvailable;
    const bool write_memos = !(t.table_flags & kMemosNotLoaded);
    if (t.table_flags & kWatchImageValid) {
      if (t.old_image != t.read_image) return di::ErrRecordChangedByAnotherStation;
      // Memo chunks are compared only when the memos were loaded; under NOMEMO the buffer's memos
      // are not the stored ones.
      if (write_memos) {
        std::uint64_t hash = 0;
        if (const int err = LgrHashMemoChunks(t, t.current_record, &hash); err != 0) return err;
        if (hash != t.watch_memo_hash) return di::ErrRecordChangedByAnotherStation;
      }
    }
    // An unchanged buffer skips the keys and the data item; the memos are still written when
    // loaded.
    if (!std::equal(t.old_image.begin(), t.old_image.end(), t.record)) {
      // The old image lets LgrMaintainKeys drop the entries of the old values, and a duplicate
      // returns here before the data item is touched.
      if (const int err = LgrMaintainKeys(t, t.record, t.old_image.data(), t.current_record, false,
                                          t.keys.size());
          err != 0) {
        return err;
      }
      t.read_image.assign(t.record, t.record + t.record_size);
      // The data item is replaced by a delete and an insert under the same data key.
      if (const int err = LgrDeleteKey(file, LgrDataKey(t.table_number, t.current_record));
          err != 0) {
        return err;
      }
      if (const int err = LgrInsertItem(file, DataRecord(t, t.current_record)); err != 0) {
        return err;
      }
    }
    if (write_memos) return LgrUpdateMemos(t, t.current_record);
    return 0;
  }();
  LgrReleaseHeld(t);
  t.table_flags &= ~kWatchImageValid;
  return result;
}

int LgrPutPointer(LgrTableDesc& t, std::int64_t number) {
  LgrReleaseHeld(t);
  t.table_flags &= ~kWatchImageValid;
  // Numbers outside 1..UINT32_MAX become 0, e.g. -5 or 4294967296, so LgrPutRecord answers
  // ErrRecordNotAvailable.
  t.current_record = (number > 0 && number <= UINT32_MAX) ? static_cast<std::uint32_t>(number) : 0;
  return LgrPutRecord(t);
}

int LgrDeleteRecord(LgrTableDesc& t) {
  LgrBTreeFile& file = *t.btree_file;
  if (const int err = LgrBeginWriteAccess(file); err != 0) return err;
  if (t.current_record == 0) return di::ErrRecordNotAvailable;
  const int lock = LockForWrite(t);
  if (lock == kErrLocked) return di::ErrRecordNotAvailable;
  if (lock != 0) return lock;
  const std::uint32_t r = t.current_record;
  const int result = [&]() -> int {
    bool found = false;
    if (const int err = StoredImage(t, r, &t.read_image, &found); err != 0) return err;
    if (!found) return di::ErrRecordNotAvailable;
    // The data item goes first; the old image alone then drives removal of the key entries, with
    // no new record.
    if (const int err = LgrDeleteKey(file, LgrDataKey(t.table_number, r)); err != 0) return err;
    if (const int err = LgrMaintainKeys(t, nullptr, t.read_image.data(), r, false, t.keys.size());
        err != 0) {
      return err;
    }
    LgrMetaCounts counts;
    // A missing or zero count is left as it is, unlike ADD, which fails on a missing count record.
    if (LgrReadMeta(*t.count_cursor, &counts) == 0 && counts.count > 0) {
      --counts.count;
      if (const int err = LgrWriteMeta(*t.count_cursor, counts); err != 0) return err;
    }
    return LgrDeleteMemos(t, r);
  }();
  LgrReleaseHeld(t);
  t.table_flags &= ~(kWatchImageValid | kMemosNotLoaded);
  // The current record is cleared only on success, so a failed DELETE can be tried again.
  if (result == 0) t.current_record = 0;
  return result;
}

}  // namespace lgr

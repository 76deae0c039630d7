/*
 * Reads a table's records from the LGR tree. Search turns the table's set mode and position item
 * into one step or exact lookup, over either the data records or one key's entries. ReadFound
 * copies the found record into the record buffer and takes its hold when asked, and AfterRead then
 * loads or hashes the memos. LgrLocateAndRead wraps one pass in an LgrReadUndo, so that
 * kErrReadAgain leaves the table as it was; on success it moves the position and sets the
 * follow-on mode. The direct reads (by number, by key, by saved position) go through ReadDirect
 * instead.
 */
#include "drivers/lgr/record_read.h"

#include <algorithm>
#include <cstring>

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/elapsed_clock.h"
#include "drivers/lgr/end_operation.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/memo_ops.h"
#include "drivers/lgr/read_undo.h"
#include "drivers/lgr/record_keys.h"

namespace lgr {
namespace {

// The per-read options (hold, skip memos, watch); LgrClearNextReadFlags drops all three together
// once a read is done with them.
constexpr std::uint32_t kNextReadFlags = kHoldNext | kNoMemoNext | kWatchNext;

// What a search found: a copy of a data record or of a key entry.
struct Found {
  LgrItemPtr item;
  bool entry = false;
};

LgrKey Prefix(std::uint32_t table, std::uint8_t kind) {
  LgrKey key(4);
  PutBigU32(key.data(), table);
  key.push_back(kind);
  return key;
}

// Requiring exactly kDataKeyBytes rejects keys of other kinds whose first bytes match, and it also
// guarantees that bytes()[4] exists.
bool IsDataOf(const LgrItem* item, std::uint32_t table) {
  return item != nullptr && item->key_length == kDataKeyBytes &&
         GetBigU32(item->bytes()) == table && item->bytes()[4] == kKindData;
}

// Table (4 bytes) plus key index (1), then the encoded value, then 4 more bytes of record number
// for a key with duplicates; a 10-byte value gives 15, or 19 with duplicates.
std::size_t EntryKeyLength(const LgrKeyDesc& key) {
  return 5 + static_cast<std::size_t>(key.ValueLength()) + (key.dup() ? 4 : 0);
}

bool IsEntryOf(const LgrItem* item, std::uint32_t table, const LgrKeyDesc& key) {
  return item != nullptr && item->key_length == EntryKeyLength(key) &&
         GetBigU32(item->bytes()) == table && item->bytes()[4] == key.key_index;
}

// The record number follows the 5-byte table-and-kind prefix.
std::uint32_t DataRecordNumber(const LgrItem& item) { return GetBigU32(item.bytes() + 5); }

// The next greater (or last smaller) record than `from` in `tree`. When
// the table's step cursor sits on `from` in a cached leaf, that is the
// cursor's neighbour in the leaf, when it has one; else a search from the
// root. The cursor then sits on what was found.
int Step(LgrTableDesc& t, LgrBTreeFile& tree, std::span<const std::uint8_t> from, bool backwards,
         LgrItem** out) {
  *out = nullptr;
  LgrCursor* cursor = t.step_cursor.get();
  // The cursor is used only when it belongs to this tree; otherwise the search below runs from the
  // root and the cursor is left untouched.
  const bool kept = cursor != nullptr && cursor->file == &tree;
  if (kept) {
    if (const int err = tree.BeginAccess(); err != 0) return err;
    // The shortcut applies only while the cursor still sits exactly on `from`. When it does not,
    // or when there is no neighbour in the leaf, the root search below runs.
    if (cursor->attached() && std::ranges::equal(cursor->current->key(), from)) {
      if (LgrItem* neighbour = LgrCursorNeighbour(cursor, backwards)) {
        LgrAttachCursor(cursor, cursor->page, neighbour);
        *out = neighbour;
        return 0;
      }
    }
  }
  LgrPageObject* leaf = nullptr;
  const int err =
      backwards ? LgrFindLastBelow(tree, from, out, &leaf) : LgrNextItem(tree, from, out, &leaf);
  if (err != 0) return err;
  // The cursor follows the result; when nothing is found it is cleared, so a later step cannot
  // start from a stale place.
  if (kept) {
    if (*out != nullptr && leaf != nullptr) {
      LgrAttachCursor(cursor, leaf, *out);
    } else {
      LgrClearCursor(cursor);
    }
  }
  return 0;
}

// One step from `key` in the direction: the next greater or last smaller
// record, kept when it is a data record of the table.
int StepData(LgrTableDesc& t, std::span<const std::uint8_t> key, bool backwards, Found* out) {
  LgrItem* item = nullptr;
  if (const int err = Step(t, *t.btree_file, key, backwards, &item); err != 0) return err;
  // Anything else found (another table's record or another kind) leaves *out empty, which marks
  // the end of the table's data in this direction.
  if (IsDataOf(item, t.table_number)) *out = {LgrCopyItem(*item), false};
  return 0;
}

int StepEntry(LgrTableDesc& t, const LgrKeyDesc& key, std::span<const std::uint8_t> from,
              bool backwards, Found* out) {
  LgrItem* item = nullptr;
  const int err = Step(t, *key.tree, from, backwards, &item);
  if (err != 0) return err;
  if (IsEntryOf(item, t.table_number, key)) *out = {LgrCopyItem(*item), true};
  return 0;
}

int ExactEntry(LgrTableDesc& t, const LgrKeyDesc& key, std::span<const std::uint8_t> entry_key,
               Found* out) {
  LgrItem* item = nullptr;
  if (const int err = LgrFindExact(*key.tree, entry_key, &item); err != 0) return err;
  if (IsEntryOf(item, t.table_number, key)) *out = {LgrCopyItem(*item), true};
  return 0;
}

// The table's data record `number` as it lies in its page (valid until the
// next page fetch); *out null when there is none.
int StoredData(LgrTableDesc& t, std::uint32_t number, const LgrItem** out) {
  *out = nullptr;
  // Same bytes as LgrDataKey, but built on the stack with no allocation.
  std::uint8_t key[kDataKeyBytes];
  PutBigU32(key, t.table_number);
  key[4] = kKindData;
  PutBigU32(key + 5, number);
  LgrItem* item = nullptr;
  if (const int err = LgrFindExact(*t.btree_file, key, &item); err != 0) return err;
  // The item points into the cached page, so a caller that needs it past the next page fetch must
  // copy it, as ExactData does.
  if (IsDataOf(item, t.table_number)) *out = item;
  return 0;
}

int ExactData(LgrTableDesc& t, std::uint32_t number, Found* out) {
  const LgrItem* item = nullptr;
  if (const int err = StoredData(t, number, &item); err != 0) return err;
  if (item != nullptr) *out = {LgrCopyItem(*item), false};
  return 0;
}

// The first (forwards) or last (backwards) data record of the table.
int DataEnd(LgrTableDesc& t, bool last, Found* out) {
  // Forwards steps up from table + 0xF3 and reaches the table's lowest record number; backwards
  // steps down from table + 0xF4 and reaches its highest. StepData keeps the result only if it is
  // a data record of the table.
  const LgrKey key = Prefix(t.table_number, last ? kKindData + 1 : kKindData);
  return StepData(t, key, last, out);
}

// The first or last entry of a key.
int KeyEnd(LgrTableDesc& t, const LgrKeyDesc& key, bool last, Found* out) {
  // Same method with key indexes. The largest index, 239, plus one gives 240, which still lies
  // below the data kind byte 0xF3, so the backward step ends on the key's last entry.
  const LgrKey from =
      Prefix(t.table_number, static_cast<std::uint8_t>(key.key_index + (last ? 1 : 0)));
  return StepEntry(t, key, from, last, out);
}

std::span<const std::uint8_t> PositionKey(const LgrTableDesc& t) {
  if (!t.position_item) return {};
  return t.position_item->key();
}

std::uint32_t PositionRecord(const LgrTableDesc& t) {
  const auto key = PositionKey(t);
  // The last four bytes are read as the record number, because data keys and duplicate-key entries
  // end in one; a key shorter than four bytes gives 0.
  return key.size() >= 4 ? GetBigU32(key.data() + key.size() - 4) : 0;
}

// The search of the current SetMode.
int Search(LgrTableDesc& t, bool backwards, Found* out) {
  *out = {};
  const LgrKeyDesc* key = t.order_key;
  switch (t.set_mode) {
    case kModeRecordEnds:
      return DataEnd(t, backwards, out);
    case kModeRecordAfter:
      return StepData(t, PositionKey(t), backwards, out);
    case kModeRecordAt: {
      const std::uint32_t n = PositionRecord(t);
      // The positioned record itself if it still exists, else the next one in the direction.
      if (const int err = ExactData(t, n, out); err != 0 || out->item) return err;
      if (const int err = StepData(t, LgrDataKey(t.table_number, n), backwards, out);
          err != 0 || out->item) {
        return err;
      }
      // Nothing in the direction: forwards the last record, backwards the
      // first, so that the read never walks past every record it started
      // below or above.
      return DataEnd(t, !backwards, out);
    }
    default:
      break;
  }
  // The key modes need an order key that has a tree; without one *out stays empty and nothing is
  // found.
  if (key == nullptr || key->tree == nullptr) return 0;
  switch (t.set_mode) {
    case kModeKeyEnds:
      return KeyEnd(t, *key, backwards, out);
    case kModeKeyAfter:
      return StepEntry(t, *key, PositionKey(t), backwards, out);
    case kModeRecordByKey:
    case kModeKeyValue: {
      LgrKey from(PositionKey(t).begin(), PositionKey(t).end());
      // With duplicates the entry ends in a record number. Overwriting it with 0x00 (forwards) or
      // 0xFF (backwards) starts the step at the edge of that value's run, so it lands on the run's
      // first or last entry.
      if (key->dup()) {
        if (from.size() >= 4) std::fill(from.end() - 4, from.end(), backwards ? 0xFF : 0x00);
      } else if (const int err = ExactEntry(t, *key, from, out); err != 0 || out->item) {
        return err;
      }
      return StepEntry(t, *key, from, backwards, out);
    }
    case kModeKeyAt:
      if (const int err = ExactEntry(t, *key, PositionKey(t), out); err != 0 || out->item) {
        return err;
      }
      return StepEntry(t, *key, PositionKey(t), backwards, out);
    case kModeKeyRecord:
      // The positioned record by number if it still exists; if it is gone, the key's last entry,
      // in either direction.
      if (const int err = ExactData(t, PositionRecord(t), out); err != 0 || out->item) return err;
      return KeyEnd(t, *key, true, out);
    default:
      return 0;
  }
}

// The mode a successful locate leaves behind: the record modes continue in record order, and all
// other modes continue in key order from the new position.
std::uint32_t ModeAfter(std::uint32_t mode) {
  switch (mode) {
    case kModeRecordAfter:
    case kModeRecordEnds:
    case kModeRecordAt:
    case kModeRecordByKey:
      return kModeRecordAfter;
    default:
      return kModeKeyAfter;
  }
}

std::uint32_t FoundRecord(const Found& f) {
  return f.entry ? LgrKeyEntryRecord(*f.item) : DataRecordNumber(*f.item);
}

// Reads the record of what was found into the record buffer. Returns 0,
// `ErrRecordNotFound` (35) when a key entry's record is gone,
// `ErrRecordIsAlreadyHeld` (43) when another holds it, or the tree's or lock's
// error.
int ReadFound(LgrTableDesc& t, const Found& f, LgrReadUndo* undo) {
  // An earlier hold is given up first, and current_record is zeroed, so a read that fails leaves
  // no record current.
  LgrReleaseHeld(t);
  t.table_flags &= ~(kWatchImageValid | kMemosNotLoaded);
  t.current_record = 0;
  const std::uint32_t r = FoundRecord(f);
  const LgrItem* stored = f.item.get();
  if (f.entry) {
    // Used before the next page fetch: not copied.
    if (const int err = StoredData(t, r, &stored); err != 0) return err;
    // The entry has outlived its record (35): LocateAndReadOnce steps past such entries, while
    // ReadDirect reports them.
    if (stored == nullptr) return di::ErrRecordNotFound;
  }
  if (t.table_flags & kHoldNext) {
    std::uint8_t number[4];
    PutBigU32(number, r);
    const int err = LgrLockNumber(*t.btree_file, number);
    // Ending the operation before returning 43 means LgrHoldWait can wait and retry without
    // holding any access.
    if (err == kErrLocked) {
      LgrEndOperation(t);
      return di::ErrRecordIsAlreadyHeld;
    }
    if (err != 0) return err;
    t.table_flags |= kRecordHeld;
  }
  // The buffers are saved only now, after every step that may fail without touching them; the undo
  // keeps a copy only for a read running unlocked.
  undo->SaveBuffers();
  const std::span<const std::uint8_t> bytes = stored->data();
  // The stored data is cut to record_size and the rest is zero-filled; for example, 90 stored
  // bytes in a 100-byte record leave 10 zeros.
  const std::size_t n = std::min<std::size_t>(bytes.size(), t.record_size);
  std::memcpy(t.record, bytes.data(), n);
  std::memset(t.record + n, 0, t.record_size - n);
  if (t.attribute_bits & di::StateAttrOem) di::ConvertRecordOemToAnsi(*t.file, t.record);
  // read_image keeps a copy of the record as read, after any OEM conversion.
  t.read_image.assign(t.record, t.record + t.record_size);
  t.current_record = r;
  if (t.table_flags & kWatchNext) t.table_flags |= kWatchImageValid;
  return 0;
}

// After a read that succeeded: the memos, and the memo hash of WATCH.
int AfterRead(LgrTableDesc& t) {
  const bool watch = (t.table_flags & kWatchImageValid) != 0;
  std::uint64_t* hash = watch ? &t.watch_memo_hash : nullptr;
  // With kNoMemoNext the memos are marked as not loaded, and a watched read still hashes their
  // chunks.
  if (t.table_flags & kNoMemoNext) {
    t.table_flags |= kMemosNotLoaded;
    if (watch) return LgrHashMemoChunks(t, t.current_record, hash);
    return 0;
  }
  return LgrLoadMemos(t, t.current_record, hash);
}

// A direct read of what was found (or of nothing: 35).
int ReadDirect(LgrTableDesc& t, const Found& f) {
  LgrReadUndo undo(t);
  // Nothing found reads as 35 without touching the table.
  int err = f.item ? ReadFound(t, f, &undo) : di::ErrRecordNotFound;
  // A held record returns at once and keeps the next-read flags, so LgrHoldWait's next attempt
  // asks for the hold again.
  if (err == di::ErrRecordIsAlreadyHeld) return err;
  if (err == 0) err = AfterRead(t);
  // kErrReadAgain rolls the table back through the undo and keeps the flags for the restart; any
  // other result clears them.
  if (err == kErrReadAgain) return undo.Finish(err);
  LgrClearNextReadFlags(t);
  return err;
}

// The image a position in mode 8 is built from when nothing was read: the
// found data record's bytes.
std::vector<char> ImageOf(const LgrTableDesc& t, const LgrItem& data) {
  std::vector<char> image(t.record_size, 0);
  const std::size_t n = std::min<std::size_t>(data.data().size(), t.record_size);
  std::memcpy(image.data(), data.data().data(), n);
  return image;
}

}  // namespace

void LgrClearNextReadFlags(LgrTableDesc& table) { table.table_flags &= ~kNextReadFlags; }

void LgrReleaseHeld(LgrTableDesc& table) {
  // The flag is cleared before the file check, so without a file the hold is dropped without any
  // unlock.
  if (!(table.table_flags & kRecordHeld)) return;
  table.table_flags &= ~kRecordHeld;
  if (table.btree_file == nullptr) return;
  std::uint8_t number[4];
  PutBigU32(number, table.current_record);
  LgrUnlockNumber(*table.btree_file, number);
}

LgrItemPtr LgrEntryOfImage(const LgrTableDesc& table, const LgrKeyDesc& key, const char* image,
                           std::uint32_t record) {
  // The entry the image and record would have, with only its key part kept, which is the form
  // positions use; null when LgrMakeKeyEntry builds none.
  LgrItemPtr entry = LgrMakeKeyEntry(table.table_number, key, image, table.record_size, record);
  return entry ? LgrCopyKey(*entry) : nullptr;
}

namespace {

int LocateAndReadOnce(LgrTableDesc& t, LgrLocateAction action, bool backwards, bool* nothing_found,
                      LgrReadUndo& undo) {
  // The mode on entry decides the follow-on position, because the retry loop below may change
  // t.set_mode.
  const std::uint32_t mode = t.set_mode;
  Found f;
  if (const int err = Search(t, backwards, &f); err != 0) return err;
  // kTest only reports whether the search found anything, leaving the position, mode and flags as
  // they were.
  if (action == LgrLocateAction::kTest) {
    if (nothing_found != nullptr) *nothing_found = !f.item;
    return 0;
  }
  for (;;) {
    if (!f.item) {
      LgrClearNextReadFlags(t);
      return di::ErrRecordNotAvailable;
    }
    // kSkip moves the position without reading anything.
    if (action != LgrLocateAction::kRead) break;
    const int err = ReadFound(t, f, &undo);
    if (err == 0) break;
    if (err != di::ErrRecordNotFound || !f.entry) return err;
    // An entry whose record is gone (an index key not rebuilt since): move
    // past it and search on in key order.
    undo.MovePosition(LgrCopyKey(*f.item));
    // The retry then steps from the dead entry in key order, whatever mode the locate began in; a
    // KeyValue locate, for example, continues as KeyAfter.
    t.set_mode = kModeKeyAfter;
    if (const int search = Search(t, backwards, &f); search != 0) return search;
  }
  const std::uint32_t r = FoundRecord(f);
  // RecordByKey found an entry but continues in record order, so its position becomes the record's
  // data key.
  if (mode == kModeRecordByKey) {
    undo.MovePosition(LgrMakeItem(LgrDataKey(t.table_number, r)));
  } else if (mode == kModeKeyRecord && t.order_key != nullptr) {
    if (action == LgrLocateAction::kRead) {
      undo.MovePosition(LgrEntryOfImage(t, *t.order_key, t.record, r));
    } else if (f.entry) {
      undo.MovePosition(LgrCopyKey(*f.item));
    } else {
      const std::vector<char> image = ImageOf(t, *f.item);
      undo.MovePosition(LgrEntryOfImage(t, *t.order_key, image.data(), r));
    }
  } else {
    undo.MovePosition(LgrCopyKey(*f.item));
  }
  t.set_mode = ModeAfter(mode);
  int result = 0;
  if (action == LgrLocateAction::kRead) result = AfterRead(t);
  // On kErrReadAgain the flags are kept for the restart, and Finish restores the position and
  // mode.
  if (result == kErrReadAgain) return result;
  LgrClearNextReadFlags(t);
  return result;
}

}  // namespace

int LgrLocateAndRead(LgrTableDesc& t, LgrLocateAction action, bool backwards, bool* nothing_found) {
  // One undo covers the whole pass, including the position moves made by the retry loop.
  LgrReadUndo undo(t);
  return undo.Finish(LocateAndReadOnce(t, action, backwards, nothing_found, undo));
}

int LgrSkip(LgrTableDesc& table, std::int64_t count) {
  const bool backwards = count < 0;
  const std::uint64_t steps =
      backwards ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  for (std::uint64_t i = 0; i < steps; ++i) {
    const int err = LgrLocateAndRead(table, LgrLocateAction::kSkip, backwards);
    // Running off the end stops the skip early with success; skipping 5 with only 3 records left
    // moves 3 and returns 0.
    if (err == di::ErrRecordNotAvailable) return 0;
    if (err != 0) return err;
  }
  return 0;
}

int LgrGetByNumber(LgrTableDesc& t, std::int64_t number) {
  Found f;
  // Numbers outside 1..UINT32_MAX find nothing, and so read as 35.
  if (number > 0 && number <= UINT32_MAX) {
    if (const int err = ExactData(t, static_cast<std::uint32_t>(number), &f); err != 0) {
      return err;
    }
  }
  return ReadDirect(t, f);
}

int LgrGetByKey(LgrTableDesc& t, LgrKeyDesc& key) {
  Found f;
  if (key.tree == nullptr) return ReadDirect(t, f);
  const std::vector<std::uint8_t> value = LgrEncodeKeyValue(key, t.record, t.record_size);
  const LgrKey prefix = LgrKeyEntryKey(t.table_number, key.key_index, value, std::nullopt);
  if (key.dup()) {
    if (const int err = StepEntry(t, key, prefix, false, &f); err != 0) return err;
    // The step from the bare prefix reaches the first entry greater than it. That entry is kept
    // only if it begins with the prefix, i.e. has the same value: value "AB" finds the first "AB"
    // entry, while an "AC" entry is dropped.
    if (f.item && !std::equal(prefix.begin(), prefix.end(), f.item->bytes())) f = {};
  } else if (const int err = ExactEntry(t, key, prefix, &f); err != 0) {
    return err;
  }
  return ReadDirect(t, f);
}

int LgrRegetPosition(LgrTableDesc& t, std::string_view position) {
  // A position shorter than 4 bytes reads nothing (35).
  if (position.size() < 4) return ReadDirect(t, Found{});
  return LgrGetByNumber(t, GetBigU32(reinterpret_cast<const std::uint8_t*>(position.data())));
}

int LgrRegetKeyPosition(LgrTableDesc& t, LgrKeyDesc& key, std::string_view position) {
  Found f;
  if (position.size() < 4 || key.tree == nullptr) return ReadDirect(t, f);
  const std::uint32_t r = GetBigU32(reinterpret_cast<const std::uint8_t*>(position.data()));
  // The value comes from the bytes after the record number and is blank-padded when the position
  // is short; a 6-byte value with 3 stored bytes gets 3 trailing spaces.
  std::vector<std::uint8_t> value(key.ValueLength(), ' ');
  const std::string_view stored = position.substr(4, value.size());
  std::memcpy(value.data(), stored.data(), stored.size());
  const LgrKey entry = LgrKeyEntryKey(t.table_number, key.key_index, value,
                                      key.dup() ? std::optional<std::uint32_t>(r) : std::nullopt);
  if (const int err = ExactEntry(t, key, entry, &f); err != 0) return err;
  // An entry that names another record (a key without duplicates) counts as not found.
  if (f.item && LgrKeyEntryRecord(*f.item) != r) f = {};
  return ReadDirect(t, f);
}

int LgrHoldWait(LgrTableDesc& table, const std::function<int()>& attempt) {
  if (!(table.table_flags & kHoldNext)) return attempt();
  // A hold_timeout of -1 waits without limit, and any other negative value gives up after the
  // first refusal. Otherwise attempts go on until more than LgrWaitLimit's limit has elapsed.
  const bool limited = table.hold_timeout != -1;
  const std::uint64_t limit = LgrWaitLimit(table.hold_timeout);
  LgrElapsedClock clock;
  for (;;) {
    const int err = attempt();
    if (err != di::ErrRecordIsAlreadyHeld) return err;
    if (limited && (table.hold_timeout < 0 || clock.Elapsed() > limit)) {
      // On giving up, the next-read flags are cleared, as after any finished read.
      LgrClearNextReadFlags(table);
      return err;
    }
    // The read has ended its access: no lock and no page is held here.
    di::WaitBetweenAttempts();
  }
}

}  // namespace lgr

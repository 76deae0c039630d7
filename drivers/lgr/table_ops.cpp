/*
 * Attaches, closes, empties, removes and copies tables held in a shared LGR B-tree file. A table's
 * name record maps its upper-cased name to a 4-byte table number. Every record of the table has a
 * key that starts with that number, big-endian, followed by a kind byte, so all of a table's
 * records form one contiguous key range. LgrEmptyTableRecords, HighestRecordNumber and CopyRecords
 * each walk that range. Attach opens the shared file, makes the cursors, and then finds, creates
 * or checks the table; close commits, may cut the file, frees the cursors and releases the shared
 * file.
 */
#include "drivers/lgr/table_ops.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/definition_io.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_name.h"
#include "os/error_numbers.h"
#include "os/paths.h"

namespace lgr {
namespace {

// The data is 8 zero bytes: LgrReadMeta reads a count from the first four and a mark from the next
// four.
LgrItemPtr MetaRecord(std::uint32_t table, std::uint8_t kind) {
  std::uint8_t data[8] = {};
  return LgrMakeItem(LgrMetaKey(table, kind), data);
}

// Parks `cursor` on the metadata key without inserting it.
void ParkOnMeta(LgrCursor& cursor, std::uint32_t table, std::uint8_t kind) {
  LgrSetCursor(&cursor, LgrMakeItem(LgrMetaKey(table, kind)), false);
}

// The cursors every attached table keeps, on the file and the keys' trees.
void MakeCursors(LgrTableDesc& t) {
  t.count_cursor = std::make_unique<LgrCursor>(t.btree_file);
  t.append_cursor = std::make_unique<LgrCursor>(t.btree_file);
  t.step_cursor = std::make_unique<LgrCursor>(t.btree_file);
  for (auto& key : t.keys) {
    // The old cursor goes before own_tree is replaced, because the cursor may point into the tree
    // that is about to be destroyed.
    key->meta_cursor.reset();
    if (key->dynamic()) {
      // A dynamic index does not keep its entries in the table's file; each attach gives it a new
      // tree of its own.
      key->own_tree = std::make_unique<LgrBTreeFile>();
      key->tree = key->own_tree.get();
    } else {
      key->own_tree.reset();
      key->tree = t.btree_file;
    }
    key->meta_cursor = std::make_unique<LgrCursor>(key->tree);
  }
  for (auto& memo : t.memos) memo->cursor = std::make_unique<LgrCursor>(t.btree_file);
}

// Each key's cursor is reset before its own tree, for the same reason as in MakeCursors.
void FreeCursors(LgrTableDesc& t) {
  t.count_cursor.reset();
  t.append_cursor.reset();
  t.step_cursor.reset();
  for (auto& key : t.keys) {
    key->meta_cursor.reset();
    key->own_tree.reset();
    key->tree = nullptr;
  }
  for (auto& memo : t.memos) memo->cursor.reset();
}

// Writes the definition and the counters of a table that has none, and
// parks the metadata cursors on them.
int WriteTableRecords(LgrTableDesc& t) {
  LgrBTreeFile& file = *t.btree_file;
  // The definition comes first, then the table's counter record under kKindData, then one counter
  // record per key under its key_index. Inserting through the cursors leaves each cursor parked on
  // its record.
  if (const int err = LgrWriteDefinition(file, t.table_number, t); err != 0) return err;
  if (const int err =
          LgrSetCursor(t.count_cursor.get(), MetaRecord(t.table_number, kKindData), true);
      err != 0) {
    return err;
  }
  for (auto& key : t.keys) {
    if (const int err =
            LgrSetCursor(key->meta_cursor.get(), MetaRecord(t.table_number, key->key_index), true);
        err != 0) {
      return err;
    }
  }
  return 0;
}

// A null record means the walk has run past the end of the file; a key shorter than 4 bytes
// belongs to no table.
bool BelongsTo(const LgrItem* record, std::uint32_t table_number) {
  return record != nullptr && record->key_length >= 4 && GetBigU32(record->bytes()) == table_number;
}

std::string NameOf(const LgrTableDesc& t) { return std::string(di::CStringView(t.name.get())); }
std::string_view OwnerOf(const LgrTableDesc& t) { return di::CStringView(t.owner.get()); }

}  // namespace

int LgrReadMeta(LgrCursor& cursor, LgrMetaCounts* counts) {
  LgrItem* record = nullptr;
  if (const int err = LgrCursorCurrent(&cursor, &record); err != 0) return err;
  // A missing record, or one with fewer than the 8 bytes of count and mark, gives
  // ErrRecordNotFound.
  if (record == nullptr || record->data().size() < 8) return di::ErrRecordNotFound;
  counts->count = GetU32(record->data().data());
  counts->mark = GetU32(record->data().data() + 4);
  return 0;
}

int LgrWriteMeta(LgrCursor& cursor, const LgrMetaCounts& counts) {
  LgrItem* record = nullptr;
  if (const int err = LgrCursorCurrent(&cursor, &record); err != 0) return err;
  if (record == nullptr || record->data().size() < 8) return di::ErrRecordNotFound;
  PutU32(record->mutable_data().data(), counts.count);
  PutU32(record->mutable_data().data() + 4, counts.mark);
  // The bytes are changed in place in the cached page, so the page is marked as changed here.
  LgrTouchCursorPage(&cursor);
  return 0;
}

// Finds the table's last record: the last key below the prefix of table_number + 1. For table 7,
// that is the last key below 00 00 00 08. It then deletes at the cursor until the record there
// belongs to another table.
int LgrEmptyTableRecords(LgrBTreeFile& file, std::uint32_t table_number) {
  std::uint8_t above[4];
  PutBigU32(above, table_number + 1);
  LgrItem* last = nullptr;
  if (const int err = LgrFindLastBelow(file, std::span(above, 4), &last); err != 0) return err;
  // A table with no records at all needs no deletion.
  if (!BelongsTo(last, table_number)) return 0;
  LgrCursor cursor(&file);
  if (const int err = LgrSetCursor(&cursor, LgrCopyKey(*last), false); err != 0) return err;
  for (;;) {
    LgrItem* current = nullptr;
    if (const int err = LgrCursorCurrent(&cursor, &current); err != 0) return err;
    if (!BelongsTo(current, table_number)) return 0;
    if (const int err = LgrDeleteAtCursor(&cursor); err != 0) return err;
  }
}

namespace {

// The table's name record and, for an OPEN, its definition: the table
// number found or made, the cursors parked. Creates the table in a create
// mode; deletes the name first when `delete_name`.
int FindAndCheckTable(LgrTableDesc& t, const LgrKey& name_key, std::intptr_t mode,
                      bool delete_name) {
  LgrBTreeFile& file = *t.btree_file;
  LgrItem* found = nullptr;
  if (const int err = LgrFindExact(file, name_key, &found); err != 0) return err;
  // A name record counts only when it holds the 4 bytes of a table number.
  const bool exists = found != nullptr && found->data().size() >= 4;
  // A table another station created since this one found none is taken
  // as it is: replacing it would drop what that station has written.
  const bool keep = exists && (mode & kOpenKeepTable) != 0;
  std::uint32_t old_number = 0;
  if (exists) {
    old_number = GetBigU32(found->data().data());
    t.table_number = old_number;
    // When the name is deleted here, the create branch inserts it again with a new number.
    if (delete_name && !keep) {
      if (const int err = LgrDeleteItem(file, found); err != 0) return err;
    }
  }
  if (keep) {
    // Its definition is compared by the OPEN that follows.
  } else if (mode & kOpenCreate) {
    // A table created over an existing one loses all of its old records before it gets a new
    // number and a new name record.
    if (exists) {
      if (const int err = LgrEmptyTableRecords(file, old_number); err != 0) return err;
    }
    std::uint8_t number[4];
    if (const int err = LgrNextNumber(file, number); err != 0) return err;
    t.table_number = GetBigU32(number);
    if (const int err = LgrInsertItem(file, LgrMakeItem(name_key, number)); err != 0) return err;
    if (const int err = WriteTableRecords(t); err != 0) return err;
  } else {
    // An OPEN without create parks its cursors on the existing counters. A definition that differs
    // from the declaration gives 47.
    if (!exists) return di::ErrFileNotFound;
    ParkOnMeta(*t.count_cursor, t.table_number, kKindData);
    for (auto& key : t.keys) ParkOnMeta(*key->meta_cursor, t.table_number, key->key_index);
    LgrDefinitionMatch match = LgrDefinitionMatch::kSame;
    if (const int err = LgrReadAndCompareDefinition(file, t.table_number, t, &match); err != 0) {
      return err;
    }
    if (match == LgrDefinitionMatch::kDifferent) return di::ErrInvalidRecordDeclaration;
  }
  return 0;
}

// Posts the driver's own error for a disk name that is a link to a missing
// file: the message names the path, its head cut off when the whole would
// not fit a message, so that its file name still shows.
int LinkToNothing(const std::string& full) {
  constexpr std::string_view kSays = "Link to a missing file: ";
  constexpr std::string_view kCut = "...";
  std::string_view shown = full;
  // The message must fit kMaxErrorMessage. If the path is longer than `room`, only its last room -
  // 3 bytes are kept, so "..." and this tail still fit.
  const std::size_t room = di::kMaxErrorMessage - kSays.size();
  std::string message(kSays);
  if (shown.size() > room) {
    shown.remove_prefix(shown.size() - (room - kCut.size()));
    // Never from inside a UTF-8 sequence.
    while (!shown.empty() && (static_cast<unsigned char>(shown.front()) & 0xC0) == 0x80) {
      shown.remove_prefix(1);
    }
    message += kCut;
  }
  message += shown;
  di::SetDriverError(std::to_string(os::kErrLinkToNothing), message);
  return di::ErrDriverOwnError;
}

}  // namespace

std::string LgrDiskPathOf(const LgrTableDesc& t) {
  std::string full;
  // A name that does not expand gives the empty string.
  if (LgrExpandDiskName(LgrSplitTableName(NameOf(t)).disk_name, &full) != 0) return {};
  return full;
}

int LgrAttachTable(LgrTableDesc& t, std::intptr_t mode, bool delete_name) {
  const LgrTableName name = LgrSplitTableName(NameOf(t));
  std::string full;
  if (const int err = LgrExpandDiskName(name.disk_name, &full); err != 0) return err;
  // The flag is set before the open, so that LgrCloseTable, which does nothing without it, still
  // releases a file opened by an attach that fails later.
  t.table_flags |= kTableAttached;
  t.attach_mode = mode;
  LgrSharedFile* node = nullptr;
  const int open_error = LgrOpenSharedFile(*t.engine, full, mode, OwnerOf(t), &node);
  t.shared = node;
  t.btree_file = node ? node->file.get() : nullptr;
  // The images get their size even when the open fails.
  t.read_image.assign(t.record_size, 0);
  t.old_image.assign(t.record_size, 0);
  // A link to a missing file is reported as the driver's own error, carrying the path.
  if (open_error == os::kErrLinkToNothing) return LinkToNothing(full);
  if (open_error != 0) return open_error;
  MakeCursors(t);
  LgrBTreeFile& file = *t.btree_file;
  const LgrKey name_key = LgrTableNameKey(name.table);
  int err = FindAndCheckTable(t, name_key, mode, delete_name);
  if (err == kErrReadAgain) {
    // The open read without the lock and another station committed
    // meanwhile: what it read may mix two states. It reads again under the
    // lock of its access, as any open (the writer range in write access).
    if ((mode & 3) != 0) {
      err = LgrBeginWriteAccess(file);
    } else {
      err = LgrEndAccess(file);
    }
    if (err == 0) err = FindAndCheckTable(t, name_key, mode, delete_name);
  }
  if (err != 0) return err;
  // Only a successful attach replaces the declared name with the full name the table answers.
  t.name = di::NewCString(LgrOpenedTableName(full, name.table));
  return 0;
}

int LgrCloseTable(LgrTableDesc& t) {
  // Without the attached flag there is nothing to close, so a second close returns 0.
  if (!(t.table_flags & kTableAttached)) return 0;
  t.table_flags &= ~kTableAttached;
  t.read_image.clear();
  t.old_image.clear();
  t.position_item.reset();
  int result = 0;
  LgrSharedFile* node = t.shared;
  if (node != nullptr) {
    LgrBTreeFile& file = *node->file;
    // A file in a transaction keeps its changes for the transaction's COMMIT.
    result = LgrCommitUnlessInTransaction(file);
    // Cutting needs write access; a read-only attach never writes.
    if ((t.attach_mode & 3) != 0 && (node->open_mode & 3) != 0 && result == 0 &&
        !file.in_transaction) {
      LgrBeginWriteAccess(file);
      LgrTruncateFile(file);
    }
  }
  // The cursors point into the file's tree, so they are freed before the shared file is released.
  FreeCursors(t);
  t.shared = nullptr;
  t.btree_file = nullptr;
  const int release = LgrReleaseSharedFile(*t.engine, node);
  // A commit error is reported ahead of a release error.
  return result != 0 ? result : release;
}

int LgrEmptyTable(LgrTableDesc& t) {
  LgrBTreeFile& file = *t.btree_file;
  LgrBeginWriteAccess(file);
  // Deletes all of the table's records, then gives each dynamic index a new empty tree and status
  // 0, then writes the definition and counters again as for a new table.
  if (const int err = LgrEmptyTableRecords(file, t.table_number); err != 0) return err;
  for (auto& key : t.keys) {
    if (!key->dynamic()) continue;
    key->meta_cursor.reset();
    key->own_tree = std::make_unique<LgrBTreeFile>();
    key->tree = key->own_tree.get();
    key->meta_cursor = std::make_unique<LgrCursor>(key->tree);
    key->index_status = 0;
  }
  return WriteTableRecords(t);
}

namespace {

// True when the only table name record of `file` is `name_key`'s (or none).
int OnlyTable(LgrBTreeFile& file, const LgrKey& name_key, bool* only) {
  *only = true;
  // Starts from the key made of the name-record kind alone and steps through the following keys.
  // The walk stops at the first key of another kind, or at a name other than `name_key`.
  LgrKey key = {kKindTableName};
  for (;;) {
    LgrItem* next = nullptr;
    if (const int err = LgrNextItem(file, key, &next); err != 0) return err;
    if (next == nullptr || next->key_length == 0 || next->bytes()[0] != kKindTableName) return 0;
    key.assign(next->key().begin(), next->key().end());
    if (key != name_key) {
      *only = false;
      return 0;
    }
  }
}

}  // namespace

int LgrRemoveTable(LgrTableDesc& t) {
  const std::string declared = NameOf(t);
  // 47 is tolerated here: a table whose stored definition differs from the declaration can still
  // be removed.
  int err = LgrAttachTable(t, kModeReadWriteShared, false);
  if (err != 0 && err != di::ErrInvalidRecordDeclaration) {
    LgrCloseTable(t);
    return err;
  }
  LgrBTreeFile& file = *t.btree_file;
  const LgrKey name_key = LgrTableNameKey(LgrSplitTableName(declared).table);
  bool only = false;
  if ((err = OnlyTable(file, name_key, &only)) != 0) {
    LgrCloseTable(t);
    return err;
  }
  // When this is the file's only table, the whole disk file is removed rather than the table's
  // records.
  if (only) {
    // The file goes: refused while another user of this engine has it, and
    // by the file layer while another station has it open.
    LgrSharedFile* node = t.shared;
    if (node->use_count > 1) {
      LgrCloseTable(t);
      return di::ErrAccessDenied;
    }
    // The path is copied because the node may be gone once it is released.
    const std::string path = node->path;
    // Unsaved changes are dropped because the file is about to be deleted.
    LgrDiscardChanges(file);
    FreeCursors(t);
    t.table_flags &= ~kTableAttached;
    t.shared = nullptr;
    t.btree_file = nullptr;
    LgrReleaseSharedFile(*t.engine, node);
    err = t.engine->layer().Remove(path);
    // A sharing violation from the file layer is reported as access denied.
    return err == os::kErrSharingViolation ? di::ErrAccessDenied : err;
  }
  LgrItem* found = nullptr;
  // Otherwise the name record and the table's records are deleted, and the close that follows
  // commits the deletion.
  if ((err = LgrFindExact(file, name_key, &found)) == 0 && found != nullptr) {
    err = LgrDeleteItem(file, found);
  }
  if (err == 0) err = LgrEmptyTableRecords(file, t.table_number);
  if (err != 0) {
    // A failure drops the partial deletion before the close, so the close has nothing to commit.
    LgrDiscardChanges(file);
    LgrCloseTable(t);
    return err;
  }
  return LgrCloseTable(t);
}

}  // namespace lgr

namespace lgr {
namespace {

// Only spaces and tabs count as blanks.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole-file COPY or RENAME. Returns 0 or the failure that sends the
// caller to the table path.
int CopyWholeFile(LgrEngine& engine, const std::string& source_name, const std::string& target_name,
                  bool rename) {
  std::string source;
  if (const int err = LgrExpandDiskName(source_name, &source); err != 0) return err;
  std::string target;
  // The target name is not empty, since the caller trimmed it and returned on an empty one. A
  // target ending in '.', ':', '\' or '/' is used as written, without expansion.
  const char last = target_name.back();
  if (last == '.' || last == ':' || last == '\\' || last == '/') {
    target = target_name;
  } else if (const int err = LgrExpandDiskName(target_name, &target); err != 0) {
    return err;
  }
  std::error_code ec;
  // A folder target receives the source file's base name inside it; trailing separators are
  // stripped first so that only one "/" joins them.
  if (target.back() == '/' || target.back() == '\\' || std::filesystem::is_directory(target, ec)) {
    std::string folder = target;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    target = folder + "/" + os::BaseNameOf(source);
  }
  return rename ? engine.layer().Rename(source, target) : engine.layer().Copy(source, target);
}

constexpr std::uint64_t kHighestNumber = 0xFDFFFFFF;

// The highest record number the records of table `t` carry (data, memo
// chunks, key entries, marks).
int HighestRecordNumber(LgrBTreeFile& file, std::uint32_t t, std::uint32_t* highest) {
  *highest = 0;
  std::vector<std::uint8_t> at(4);
  PutBigU32(at.data(), t);
  for (;;) {
    LgrItem* next = nullptr;
    if (const int err = LgrNextItem(file, at, &next); err != 0) return err;
    // The walk stops at the first key of another table, or at a key too short to carry the kind
    // byte.
    if (!BelongsTo(next, t) || next->key_length < 5) return 0;
    at.assign(next->key().begin(), next->key().end());
    const std::uint8_t kind = next->bytes()[4];
    std::uint32_t r = 0;
    // Data and memo records carry their record number in key bytes 5-8. A counter record carries
    // its mark in data bytes 4-7. Key entries, of kinds below kKindData, give theirs through
    // LgrKeyEntryRecord.
    if ((kind == kKindData || kind == kKindMemo) && next->key_length >= 9) {
      r = GetBigU32(next->bytes() + 5);
    } else if (kind == kKindMeta && next->data().size() >= 8) {
      r = GetU32(next->data().data() + 4);
    } else if (kind < kKindData) {
      r = LgrKeyEntryRecord(*next);
    }
    *highest = std::max(*highest, r);
  }
}

// The copy of one record of table t as a record of t2, numbers moved by b.
LgrItemPtr Renumbered(const LgrItem& record, std::uint32_t t2, std::uint32_t b,
                      std::uint32_t* highest) {
  LgrItemPtr copy = LgrCopyItem(record);
  // The new table number replaces the first 4 key bytes, and record numbers move up by b. With b =
  // 100, data record 5 becomes record 105.
  PutBigU32(copy->bytes(), t2);
  const std::uint8_t kind = copy->bytes()[4];
  if ((kind == kKindData || kind == kKindMemo) && copy->key_length >= 9) {
    const std::uint32_t r = b + GetBigU32(copy->bytes() + 5);
    PutBigU32(copy->bytes() + 5, r);
    *highest = std::max(*highest, r);
  } else if (kind == kKindMeta && copy->data().size() >= 8) {
    const std::uint32_t mark = GetU32(copy->data().data() + 4);
    // A mark of 0 stays 0 rather than becoming b.
    if (mark != 0) PutU32(copy->mutable_data().data() + 4, mark + b);
  } else if (kind < kKindData && copy->length >= 9) {
    // A key entry keeps its record number in its last 4 key bytes.
    PutBigU32(copy->bytes() + copy->length - 4, b + LgrKeyEntryRecord(*copy));
  }
  return copy;
}

int CopyRecords(LgrBTreeFile& source, LgrBTreeFile& target, std::uint32_t t, std::uint32_t t2,
                std::uint32_t b, bool rename) {
  // highest starts at b, so the target's last number is never set below b.
  std::uint32_t highest = b;
  std::vector<std::uint8_t> at(4);
  PutBigU32(at.data(), t);
  for (;;) {
    LgrItem* next = nullptr;
    if (const int err = LgrNextItem(source, at, &next); err != 0) return err;
    if (!BelongsTo(next, t)) break;
    at.assign(next->key().begin(), next->key().end());
    LgrItemPtr copy = Renumbered(*next, t2, b, &highest);
    if (const int err = LgrInsertItem(target, std::move(copy)); err != 0) return err;
    if (rename) {
      // `at` still holds the copied key, so the next step continues after it even though the
      // record has been deleted.
      if (const int err = LgrDeleteKey(source, at); err != 0) return err;
    }
  }
  std::uint8_t last[4];
  PutBigU32(last, highest);
  // Later numbers in the target start above every number the copy used.
  LgrSetLastNumber(target, last);
  return 0;
}

}  // namespace

int LgrCopyTable(LgrTableDesc& t, std::string_view new_name_text, bool rename) {
  const std::string declared = NameOf(t);
  const std::string_view trimmed = TrimBlanks(new_name_text);
  // A blank new name does nothing and returns 0.
  if (trimmed.empty()) return 0;
  const LgrTableName target_name = LgrSplitTableName(trimmed);
  // The whole-file path is taken only when neither name names a table. If it fails, the copy goes
  // record by record instead.
  const bool whole_file = declared.find(kTableSeparator) == std::string::npos &&
                          trimmed.find(kTableSeparator) == std::string_view::npos;
  if (whole_file && CopyWholeFile(*t.engine, LgrSplitTableName(declared).disk_name,
                                  std::string(trimmed), rename) == 0) {
    return 0;
  }
  std::string target_path;
  if (const int err = LgrExpandDiskName(target_name.disk_name, &target_path); err != 0) return err;
  LgrSharedFile* target_node = nullptr;
  if (const int err =
          LgrOpenSharedFile(*t.engine, target_path, kModeCreateTable, OwnerOf(t), &target_node);
      err != 0) {
    return err;
  }
  LgrBTreeFile& target = *target_node->file;
  auto release_target = [&](int result) {
    const int release = LgrReleaseSharedFile(*t.engine, target_node);
    return result != 0 ? result : release;
  };
  const LgrKey target_key = LgrTableNameKey(target_name.table);
  LgrItem* existing = nullptr;
  if (const int err = LgrFindExact(target, target_key, &existing); err != 0) {
    return release_target(err);
  }
  // A rename onto a table that already exists is refused; a copy replaces that table instead.
  if (existing != nullptr && rename) return release_target(di::ErrAccessDenied);
  const std::uint32_t existing_number =
      existing != nullptr && existing->data().size() >= 4 ? GetBigU32(existing->data().data()) : 0;

  // For a rename, the attach deletes the source name record.
  int err = LgrAttachTable(t, kModeReadWriteShared, rename);
  if (err != 0) {
    if (t.btree_file != nullptr) LgrDiscardChanges(*t.btree_file);
    LgrCloseTable(t);
    return release_target(err);
  }
  LgrBTreeFile& source = *t.btree_file;
  const bool same_file = &source == &target;
  if (existing != nullptr && same_file && existing_number == t.table_number) {
    // COPY of a table onto itself: nothing to do.
    return release_target(LgrCloseTable(t));
  }
  std::uint32_t number = t.table_number;
  // A rename within one file keeps the table's number and records; only the name record under the
  // new name is written.
  if (!(rename && same_file)) {
    // Check the range before anything of the target changes.
    std::uint32_t highest = 0;
    if ((err = HighestRecordNumber(source, t.table_number, &highest)) == 0) {
      LgrBeginWriteAccess(target);
      if ((err = target.BeginAccess()) == 0) {
        // With LastNumber 1000 and a highest record number of 50, base is 1002 and the top number
        // is 1052. Anything above kHighestNumber is refused before the target changes.
        const std::uint64_t base = std::uint64_t{target.header.LastNumber()} + 2;
        if (base + highest > kHighestNumber) err = di::ErrAccessDenied;
      }
    }
    // An existing target table loses its name and records before the copy goes in.
    if (err == 0 && existing != nullptr) {
      LgrItem* again = nullptr;
      if ((err = LgrFindExact(target, target_key, &again)) == 0 && again != nullptr) {
        err = LgrDeleteItem(target, again);
      }
      if (err == 0) err = LgrEmptyTableRecords(target, existing_number);
    }
    std::uint8_t t2[4], b[4];
    if (err == 0) err = LgrNextNumber(target, t2);
    if (err == 0) err = LgrNextNumber(target, b);
    if (err == 0) {
      number = GetBigU32(t2);
      err = CopyRecords(source, target, t.table_number, number, GetBigU32(b), rename);
    }
  }
  // The name record maps the target name to the table's number: the new one after a copy, the kept
  // one after a rename in the same file.
  if (err == 0)
    err = LgrInsertItem(target, LgrMakeItem(target_key, [&] {
                          std::vector<std::uint8_t> n(4);
                          PutBigU32(n.data(), number);
                          return n;
                        }()));
  if (err == 0) err = LgrCommitUnlessInTransaction(target);
  if (err != 0) {
    // On failure, changes in both files are dropped, so neither keeps half of a copy or rename.
    LgrDiscardChanges(target);
    if (!same_file) LgrDiscardChanges(source);
  }
  // Closing the source commits its side, such as the deletions made by a rename.
  const int close = LgrCloseTable(t);
  if (err == 0) err = close;
  return release_target(err);
}

}  // namespace lgr

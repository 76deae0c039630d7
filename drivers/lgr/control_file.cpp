/*
 * Keeps a control file that lists transaction ids. LgrOpenControlFile opens it in exclusive
 * refresh mode. LgrListTransaction picks a fresh id, records it and commits. LgrUnlistTransaction
 * deletes an id's record and commits. Changing calls commit on success and discard changes on a
 * tree error.
 */
#include "drivers/lgr/control_file.h"

#include <algorithm>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/format.h"
#include "drivers/lgr/refresh.h"
#include "drivers/lgr/shared_file.h"

namespace lgr {

LgrKey LgrTransactionIdKey(std::uint32_t id) {
  LgrKey key(4);
  PutU32(key.data(), id);
  return key;
}

int LgrOpenControlFile(os::FileLayer& layer, const std::string& path,
                       std::unique_ptr<LgrBTreeFile>* out) {
  // Cleared first so that every failing return leaves *out null; a half-opened file is destroyed
  // with `file`.
  out->reset();
  std::unique_ptr<os::File> os_file;
  if (const int err = LgrOpenOsFile(layer, path, kModeCreateTable, &os_file); err != 0) return err;
  auto file = std::make_unique<LgrBTreeFile>(std::move(os_file), false);
  LgrUseRefreshRule(*file, LgrShareMode::kExclusive);
  file->access.transaction_check = nullptr;
  if (const int err = LgrRefreshHeader(*file); err != 0) {
    return err;
  }
  *out = std::move(file);
  return 0;
}

int LgrListTransaction(LgrBTreeFile& control, std::uint32_t now, std::uint32_t* id) {
  if (const int err = control.BeginAccess(); err != 0) return err;
  const std::uint32_t last = control.header.LastNumber();
  // Checked before last + 1 so the addition cannot wrap to 0.
  if (last == UINT32_MAX) return kErrNoMoreNumbers;
  // For example, last 100 and now 50 give 101, while now 200 gives 200.
  std::uint32_t next = std::max(now, last + 1);
  // A file written without the last id may still list a leftover id.
  for (bool listed = true;;) {
    if (const int err = LgrFindTransaction(control, next, &listed); err != 0) return err;
    if (!listed) break;
    if (next == UINT32_MAX) return kErrNoMoreNumbers;
    ++next;
  }
  std::uint8_t bytes[4];
  PutBigU32(bytes, next);
  // Written through PutBigU32, unlike the keys, and set before the insert so that one commit
  // carries both.
  LgrSetLastNumber(control, bytes);
  int err = LgrInsertItem(control, LgrMakeItem(LgrTransactionIdKey(next)));
  if (err == 0) {
    err = LgrCommit(control);
  } else {
    LgrDiscardChanges(control);
  }
  // *id is left untouched on any error.
  if (err == 0) *id = next;
  return err;
}

int LgrUnlistTransaction(LgrBTreeFile& control, std::uint32_t id) {
  LgrItem* found = nullptr;
  int err = LgrFindExact(control, LgrTransactionIdKey(id), &found);
  // An id that is not listed is no error, and the commit still runs.
  if (err == 0 && found != nullptr) err = LgrDeleteItem(control, found);
  if (err == 0) {
    err = LgrCommit(control);
  } else {
    LgrDiscardChanges(control);
  }
  return err;
}

int LgrFindTransaction(LgrBTreeFile& control, std::uint32_t id, bool* listed) {
  *listed = false;
  LgrItem* found = nullptr;
  if (const int err = LgrFindExact(control, LgrTransactionIdKey(id), &found); err != 0) return err;
  *listed = found != nullptr;
  return 0;
}

}  // namespace lgr

/*
 * Manages an LGR file's access span around commits. LgrEndAccess commits, then drops the
 * shared-mode reader slot or writer range. The write-access pair switches read_mode around it, and
 * all of these defer while a transaction runs. LgrTruncateFile shortens the disk file to the
 * page-area end once the on-disk header shows no journal.
 */
#include "drivers/lgr/access.h"

#include "drivers/lgr/commit.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/lock_area.h"

namespace lgr {

int LgrCommitUnlessInTransaction(LgrBTreeFile& file) {
  return file.in_transaction ? 0 : LgrCommit(file);
}

int LgrEndAccess(LgrBTreeFile& file) {
  // Cleared before the transaction check, so even a file in a transaction stops reading unlocked.
  file.access.reading_unlocked = false;
  if (file.in_transaction) return 0;
  const int err = LgrCommit(file);
  // The locks go whatever the commit returned; its error is returned afterwards.
  if (file.access_locked) {
    file.access_locked = false;
    if (file.shared) {
      if (file.read_mode) {
        LgrUnlockReaderSlot(file);
      } else if (file.access.writer_holds > 0) {
        LgrReleaseWriterRange(file);
      }
    }
  }
  return err;
}

int LgrBeginWriteAccess(LgrBTreeFile& file) {
  int err = 0;
  // A file in read access first ends that access, committing and releasing its reader slot.
  // read_mode is then cleared even if ending failed.
  if (file.read_mode) err = LgrEndAccess(file);
  file.read_mode = false;
  return err;
}

int LgrEndWriteAccess(LgrBTreeFile& file) {
  if (file.in_transaction) return 0;
  const int err = LgrEndAccess(file);
  file.read_mode = true;
  return err;
}

int LgrTruncateFile(LgrBTreeFile& file) {
  if (!file.physical.has_file() || file.read_mode) return 0;
  if (const int err = file.BeginAccess(); err != 0) return err;
  // A file with uncommitted changes is left alone, and 0 is returned.
  if (file.dirty) return 0;
  if (file.deny_write) {
    if (const int err = LgrHoldWriterRange(file); err != 0) return err;
  }
  int err = 0;
  std::uint8_t bytes[kHeaderBytes];
  std::size_t got = 0;
  std::uint64_t size = 0;
  LgrFileHeader disk;
  err = file.physical.Read(0, bytes, kHeaderBytes, &got);
  // Truncates only when the whole header reads and decodes, its journal start equals its end, and
  // change_count is nonzero (a root has been made).
  if (err == 0 && got == kHeaderBytes && LgrDecodeDiskHeader(bytes, &disk) == 0 &&
      disk.journal_start == disk.journal_end && disk.change_count != 0) {
    const std::uint64_t end = LgrPageAreaEnd(disk);
    err = file.physical.Size(&size);
    // Only ever shortens: a file at or below the page-area end is untouched.
    if (err == 0 && size > end) err = file.physical.SetEnd(end);
  }
  // The writer range is released whether or not the truncate succeeded.
  if (file.deny_write) LgrReleaseWriterRange(file);
  return err;
}

}  // namespace lgr

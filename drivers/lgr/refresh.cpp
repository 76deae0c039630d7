#include "drivers/lgr/refresh.h"

#include <atomic>
#include <cstring>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/lock_area.h"

namespace lgr {
namespace {

// Whether the header at offset 0, as the file layer's shared view shows it
// now, is the one last read or written. False without such a view.
bool SharedHeaderUnchanged(LgrBTreeFile& file) {
  const std::uint8_t* view = file.physical.SharedHeader();
  if (view == nullptr) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return std::memcmp(view, file.access.seen.data(), kHeaderBytes) == 0;
}

// Whether this access may run on the cached pages without the reader slot:
// a read that can start again, on a committed state read from the disk
// (not through a journal) and unchanged since.
bool MayReadUnlocked(const LgrBTreeFile& file) {
  const LgrAccessState& a = file.access;
  return a.may_read_unlocked && file.read_mode && !file.in_transaction && !file.dirty &&
         a.seen_valid && file.header.HasSignature() && file.journal_map.empty();
}

// A read without the slot also fetches pages from the disk without it. A
// commit writes no byte of the state the header names until it rewrites
// the header at its commit point (before it, it writes only behind that
// state's page area), and every commit changes the header (its change
// count). So bytes read while the header still shows the bytes last seen
// are that state's: the header is looked at again after each read. When it
// shows other bytes, another station has committed meanwhile, what was
// read may mix two states, and the read starts again under the slot.
int CheckAfterDiskRead(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  if (!a.reading_unlocked || SharedHeaderUnchanged(file)) return 0;
  a.reading_unlocked = false;
  return kErrReadAgain;
}

class RefreshHook : public LgrAccessHook {
 public:
  int BeginAccess(LgrBTreeFile& file) override { return LgrRefreshHeader(file); }
  int AfterDiskRead(LgrBTreeFile& file) override { return CheckAfterDiskRead(file); }
};

void AdoptHeader(LgrBTreeFile& file, const LgrFileHeader& h) {
  file.header = h;
  file.temp_page_counter = 0;
  file.access.base = h;
  file.access.base_valid = true;
}

// The mark of a multi-file transaction in the state read through the
// journal: *found false when there is none.
int FindTransactionMark(LgrBTreeFile& file, bool* found, std::uint32_t* id, std::string* path) {
  *found = false;
  const std::uint8_t key[1] = {0xFF};
  LgrItem* mark = nullptr;
  if (const int err = LgrFindExact(file, key, &mark); err != 0) return err;
  if (mark == nullptr) return 0;
  const auto data = mark->data();
  if (data.size() < 4) return di::ErrInvalidDataFile;
  *id = GetU32(data.data());
  const auto* text = reinterpret_cast<const char*>(data.data() + 4);
  *path = std::string(text, strnlen(text, data.size() - 4));
  *found = true;
  return 0;
}

// Clears the journal on disk under the writer range in deny-write mode.
int ClearUnderWriter(LgrBTreeFile& file, bool replay, const LgrJournal& journal) {
  const bool take = file.deny_write;
  if (take) {
    if (const int err = LgrHoldWriterRange(file); err != 0) return err;
  }
  std::uint8_t bytes[kHeaderBytes];
  int err = replay ? LgrApplyJournal(file.physical, journal) : 0;
  if (err == 0) err = LgrClearJournal(file.physical, bytes);
  if (take) LgrReleaseWriterRange(file);
  if (err != 0) return err;
  LgrFileHeader h;
  if (LgrDecodeDiskHeader(bytes, &h) != 0) return di::ErrInvalidDataFile;
  std::memcpy(file.access.seen.data(), bytes, kHeaderBytes);
  file.access.seen_valid = true;
  AdoptHeader(file, h);
  return 0;
}

// `torn`: the disk header was torn and `disk` is the journal's own header,
// so no old state is left to go back to.
int Recover(LgrBTreeFile& file, const LgrFileHeader& disk, bool torn) {
  LgrJournal journal;
  if (const int err = LgrMapJournal(file.physical, disk, &journal); err != 0) return err;
  if (file.access.transaction_check != nullptr) {
    // Search the new state, read through the journal.
    for (const LgrJournalBlock& b : journal.blocks) file.journal_map[b.home] = b.at;
    file.header = journal.header;
    bool found = false;
    std::uint32_t id = 0;
    std::string path;
    int err = FindTransactionMark(file, &found, &id, &path);
    bool listed = false;
    if (err == 0 && found) err = file.access.transaction_check->IsListed(id, path, &listed);
    LgrDropAllPages(file);
    if (err != 0) return err;
    if (listed) {
      // Its transaction never reached its own commit point: the old state
      // stands. (A header is rewritten only after that point, so a torn one
      // is never met here.)
      if (torn) return di::ErrInvalidDataFile;
      AdoptHeader(file, disk);
      if (file.read_mode) return 0;
      return ClearUnderWriter(file, false, journal);
    }
  }
  if (file.read_mode) {
    for (const LgrJournalBlock& b : journal.blocks) file.journal_map[b.home] = b.at;
    AdoptHeader(file, journal.header);
    return 0;
  }
  return ClearUnderWriter(file, true, journal);
}

int RefreshLocked(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  const bool exclusive = !file.shared && !file.deny_write;
  if (exclusive && file.header.HasSignature() && a.seen_valid && file.journal_map.empty()) {
    return 0;
  }
  std::uint8_t bytes[kHeaderBytes] = {};
  std::size_t got = 0;
  if (const int err = file.physical.Read(0, bytes, kHeaderBytes, &got); err != 0) return err;
  if (got != 0 && got != kHeaderBytes) return di::ErrInvalidDataFile;
  LgrFileHeader disk;
  bool torn = false;
  if (const int err = LgrDecodeRecoverableHeader(file.physical, bytes, &disk, &torn); err != 0) {
    return err;
  }
  if (a.seen_valid && file.header.HasSignature() && file.journal_map.empty() &&
      std::memcmp(bytes, a.seen.data(), kHeaderBytes) == 0) {
    return 0;
  }
  // Another station committed, replayed or cut, or this is the first read.
  LgrDropAllPages(file);
  file.dirty = false;
  a.phase0_done = false;
  a.journaled.clear();
  std::memcpy(a.seen.data(), bytes, kHeaderBytes);
  a.seen_valid = true;
  AdoptHeader(file, disk);
  if (disk.journal_start == disk.journal_end) return 0;
  return Recover(file, disk, torn);
}

}  // namespace

void LgrUseRefreshRule(LgrBTreeFile& file, LgrShareMode mode) {
  file.shared = mode == LgrShareMode::kShared;
  file.deny_write = mode == LgrShareMode::kDenyWrite;
  file.access.disk_file = true;
  file.set_access_hook(std::make_unique<RefreshHook>());
}

void LgrForgetHeader(LgrBTreeFile& file) {
  file.access.seen_valid = false;
  file.access.base_valid = false;
  file.header.ClearSignature();
}

int LgrReloadHeader(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  LgrForgetHeader(file);
  a.in_refresh = true;
  const int err = RefreshLocked(file);
  a.in_refresh = false;
  if (err != 0) {
    LgrDropAllPages(file);
    LgrForgetHeader(file);
  }
  return err;
}

bool LgrTakeHeaderUnlocked(LgrBTreeFile& file,
                           const std::array<std::uint8_t, kHeaderBytes>& header) {
  LgrAccessState& a = file.access;
  if (!file.shared || file.access_locked || a.seen_valid || file.in_transaction || file.dirty ||
      !file.journal_map.empty() || !file.physical.SharedHeaderAtHand()) {
    return false;
  }
  LgrFileHeader decoded;
  if (LgrDecodeDiskHeader(header.data(), &decoded) != 0 || !decoded.HasSignature() ||
      decoded.journal_start != decoded.journal_end) {
    return false;
  }
  const std::uint8_t* view = file.physical.SharedHeader();
  if (view == nullptr) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  if (std::memcmp(view, header.data(), kHeaderBytes) != 0) return false;
  a.seen = header;
  a.seen_valid = true;
  AdoptHeader(file, decoded);
  file.read_mode = true;
  a.reading_unlocked = true;
  return true;
}

int LgrRefreshHeader(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  if (a.in_refresh) return 0;
  if (file.access_locked && file.header.HasSignature()) return 0;
  if (a.reading_unlocked) return 0;
  if (!file.physical.has_file()) return a.disk_file ? di::ErrFileNotOpen : 0;
  // Nothing changed since the last access: no lock and no read. The cached
  // pages are the state on the disk at this moment, and the read sees that
  // state whatever another station commits while it runs.
  if (!file.access_locked && MayReadUnlocked(file)) {
    if (a.locked_reads_left > 0) {
      --a.locked_reads_left;
    } else if (SharedHeaderUnchanged(file)) {
      a.reading_unlocked = true;
      return 0;
    }
  }
  bool took = false;
  if (!file.access_locked) {
    if (file.shared) {
      const int err = file.read_mode ? LgrLockReaderSlot(file) : LgrHoldWriterRange(file);
      if (err != 0) return err;
    }
    file.access_locked = true;
    took = true;
  }
  a.in_refresh = true;
  const int err = RefreshLocked(file);
  a.in_refresh = false;
  if (err != 0) {
    LgrDropAllPages(file);
    LgrForgetHeader(file);
    if (took) {
      file.access_locked = false;
      if (file.shared && file.read_mode) LgrUnlockReaderSlot(file);
      if (file.shared && !file.read_mode) LgrReleaseWriterRange(file);
    }
  }
  return err;
}

}  // namespace lgr

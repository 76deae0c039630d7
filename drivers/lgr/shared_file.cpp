#include "drivers/lgr/shared_file.h"

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/owner_cipher.h"
#include "drivers/lgr/refresh.h"
#include "drivers/lgr/transaction_check.h"
#include "drivers/lgr/transaction_set.h"
#include "os/error_numbers.h"

namespace lgr {
namespace {

os::Access AccessOf(std::intptr_t mode) {
  // The engine reads pages to change them: a write-only open reads too.
  return (mode & 3) == 0 ? os::Access::kRead : os::Access::kReadWrite;
}

os::Share ShareOf(std::intptr_t mode) {
  if (mode & 0x10) return os::Share::kDenyAll;
  if (mode & 0x20) return os::Share::kDenyWrite;
  return os::Share::kDenyNone;
}

LgrShareMode ShareModeOf(std::intptr_t mode) {
  if ((mode & 0x30) == 0) return LgrShareMode::kShared;
  if ((mode & 0x30) == 0x20) return LgrShareMode::kDenyWrite;
  return LgrShareMode::kExclusive;
}

// One attempt; a sharing violation stays 32.
int OpenOnce(os::FileLayer& layer, const std::string& path, std::intptr_t mode,
             std::unique_ptr<os::File>* out) {
  return (mode & kOpenCreate)
             ? layer.CreateOrOpen(path, os::Access::kReadWrite, os::Share::kDenyAll, out)
             : layer.Open(path, AccessOf(mode), ShareOf(mode), out);
}

// Opens for `*mode`, waiting out other stations' shares when the mode asks
// for it (with `wait`; without, a refusal for sharing is
// os::kErrSharingViolation at once). A create that keeps tables falls back
// to the shared open, and `*mode` then tells which open was made.
int OpenWaiting(os::FileLayer& layer, const std::string& path, std::intptr_t* mode,
                std::unique_ptr<os::File>* out, bool wait = true) {
  const std::uint32_t start = di::GetTickHundredths();
  for (;;) {
    int err = OpenOnce(layer, path, *mode, out);
    if (err == os::kErrSharingViolation && (*mode & kOpenCreate) && (*mode & kOpenKeepTable)) {
      const std::intptr_t shared = (*mode & ~(kOpenCreate | 0x30)) | 0x40;
      err = OpenOnce(layer, path, shared, out);
      if (err == 0) *mode = shared;
      // Gone again meanwhile: the next round creates it.
      if (err == os::kErrFileNotFound) err = os::kErrSharingViolation;
    }
    if (err != os::kErrSharingViolation || !wait) return err;
    if (!(*mode & kOpenWaitForShare) ||
        static_cast<std::uint32_t>(di::GetTickHundredths() - start) >= kShareWaitHundredths) {
      return di::ErrAccessDenied;
    }
    di::WaitBetweenAttempts();
  }
}

// Keeps the clean pages of a file whose last table closed, when nothing of
// it is left unwritten and its version can be told, for the next open.
void KeepPages(LgrEngine& engine, LgrSharedFile& node) {
  LgrKeptPages& kept = engine.kept_pages();
  LgrDropTakenPages(&kept.pages);
  kept.held = false;
  LgrBTreeFile& file = *node.file;
  os::File* disk = file.physical.file();
  if (disk == nullptr || file.physical.has_cipher() || file.dirty || file.in_transaction ||
      !file.access.seen_valid || file.cache.page_count == 0 || !LgrPagesCanPass(file)) {
    return;
  }
  LgrFileHeader seen;
  if (LgrDecodeDiskHeader(file.access.seen.data(), &seen) != 0 ||
      seen.journal_start != seen.journal_end) {
    return;
  }
  if (!disk->Version(&kept.version)) return;
  kept.id = node.id;
  kept.header = file.access.seen;
  kept.pages = LgrTakePages(file);
  kept.held = true;
}

// Gives a file just opened the kept pages of the same file when it has not
// been written since they were kept (`version_kept`: its version then was
// the same) and its header, just read, is the one they were read under.
// Any other open of that file drops them: its state has moved on.
void UseKeptPages(LgrEngine& engine, LgrSharedFile& node, bool version_kept) {
  LgrKeptPages& kept = engine.kept_pages();
  if (!kept.held || kept.id != node.id) return;
  LgrBTreeFile& file = *node.file;
  const bool same = version_kept && !file.physical.has_cipher() && file.access.seen_valid &&
                    file.access.seen == kept.header && file.journal_map.empty() &&
                    file.cache.page_count == 0;
  if (same) {
    LgrAdoptPages(file, std::move(kept.pages));
    kept.pages = LgrPageCache{};
  } else {
    LgrDropTakenPages(&kept.pages);
  }
  kept.held = false;
}

}  // namespace

int LgrOpenOsFile(os::FileLayer& layer, const std::string& path, std::intptr_t mode,
                  std::unique_ptr<os::File>* out) {
  int err = OpenOnce(layer, path, mode, out);
  if (err == os::kErrSharingViolation) err = di::ErrAccessDenied;
  return err;
}

int LgrOpenSharedFile(LgrEngine& engine, const std::string& path, std::intptr_t mode,
                      std::string_view owner, LgrSharedFile** out) {
  *out = nullptr;
  LgrSharedFileList& list = engine.shared_files();
  os::FileId id;
  LgrSharedFile* node = nullptr;
  std::unique_ptr<os::File> os_file;
  bool unlocked = false;
  if (list.HoldsPath(path)) {
    // The name may name another file by now: the node is found by its id.
    if (engine.layer().Identify(path, &id) == 0) node = list.Find(id);
  } else {
    // Most opens name a file this process does not hold: the open itself
    // tells the id (below). An open refused for sharing may have met this
    // process's own open of the file under another name, which it shares.
    const int err = OpenWaiting(engine.layer(), path, &mode, &os_file, false);
    if (err == 0) {
      id = os_file->Id();
      node = list.Find(id);
      if (node != nullptr) os_file.reset();  // the node's open serves
    } else if (err == os::kErrSharingViolation) {
      if (engine.layer().Identify(path, &id) == 0) node = list.Find(id);
    } else {
      return err;
    }
  }
  // A file of another thread's transaction is that thread's until its
  // COMMIT or ROLLBACK; the node may go meanwhile, so look again after.
  while (node != nullptr && !LgrOwnsTransaction(engine) && LgrInTransaction(engine, *node->file)) {
    LgrAwaitTransactionOfOtherThread(engine, node->file.get(), false);
    node = list.Find(id);
  }
  if (node == nullptr) {
    if (os_file == nullptr) {
      if (const int err = OpenWaiting(engine.layer(), path, &mode, &os_file); err != 0) return err;
    }
    id = os_file->Id();
    node = list.Find(id);  // a layer that cannot identify by path
    if (node == nullptr) {
      const LgrKeptPages& kept = engine.kept_pages();
      os::FileVersion version;
      const bool version_kept =
          kept.held && kept.id == id && os_file->VersionAtOpen(&version) && version == kept.version;
      auto fresh = std::make_unique<LgrSharedFile>();
      fresh->path = path;
      fresh->id = id;
      fresh->open_mode = mode;
      fresh->file = std::make_unique<LgrBTreeFile>(std::move(os_file), (mode & 3) == 0);
      fresh->file->cache.clean_budget = engine.clean_cache_bytes();
      if (!owner.empty()) fresh->file->physical.SetCipher(std::make_unique<LgrOwnerCipher>(owner));
      // The reads that take the slot before the first look at the header
      // view spare a short open the view's cost; a view kept from the
      // file's last open costs nothing.
      if (fresh->file->physical.SharedHeaderAtHand()) fresh->file->access.locked_reads_left = 0;
      LgrUseRefreshRule(*fresh->file, ShareModeOf(mode));
      fresh->file->access.transaction_check = &engine.control_check();
      // An open that only reads, of a file unwritten since its pages were
      // kept, takes their header from the view when it still shows it.
      unlocked = (mode & kOpenReadsOnly) != 0 && version_kept &&
                 LgrTakeHeaderUnlocked(*fresh->file, kept.header);
      if (!unlocked) {
        if (const int err = LgrRefreshHeader(*fresh->file); err != 0) {
          LgrEndAccess(*fresh->file);
          return err;
        }
      }
      UseKeptPages(engine, *fresh, version_kept);
      node = list.Add(std::move(fresh));
    }
  }
  ++node->use_count;
  // (Reading without the lock, the open stays out of write access: write
  // access would take the writer range at its next look.)
  if ((mode & 3) != 0 && !unlocked) LgrBeginWriteAccess(*node->file);
  *out = node;
  return 0;
}

int LgrReleaseSharedFile(LgrEngine& engine, LgrSharedFile* node) {
  if (node == nullptr) return 0;
  // Inside a transaction the access stays open and nothing is committed
  // (LgrEndAccess does nothing) until the transaction's COMMIT or ROLLBACK.
  if (--node->use_count > 0) return LgrEndAccess(*node->file);
  LgrLeaveTransaction(engine, *node->file);
  const int result = LgrEndAccess(*node->file);
  std::unique_ptr<LgrSharedFile> gone = engine.shared_files().Remove(node);
  if (result == 0) KeepPages(engine, *gone);
  return result;
}

}  // namespace lgr

#include "drivers/lgr/transaction_set.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/control_file.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/refresh.h"
#include "os/paths.h"

namespace lgr {
namespace {

void Hook(LgrTransactionSet& set, const char* point) {
  if (set.commit_hook) set.commit_hook(point);
}

std::uint32_t NowSeconds(const LgrTransactionSet& set) {
  if (set.clock) return set.clock();
  const std::time_t now = std::time(nullptr);
  if (now <= 0) return 0;
  return now > static_cast<std::time_t>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(now);
}

// Replaces the file's transaction mark by one naming `id` and `path`.
int WriteMark(LgrBTreeFile& file, std::uint32_t id, const std::string& path) {
  const LgrKey key = LgrTransactionMarkKey();
  LgrItem* old = nullptr;
  if (const int err = LgrFindExact(file, key, &old); err != 0) return err;
  if (old != nullptr) {
    if (const int err = LgrDeleteItem(file, old); err != 0) return err;
  }
  std::vector<std::uint8_t> data(4 + path.size() + 1, 0);
  PutU32(data.data(), id);
  std::copy(path.begin(), path.end(), data.begin() + 4);
  return LgrInsertItem(file, LgrMakeItem(key, data));
}

// Marks the file's disk as having no journal, under the writer range in
// deny-write mode (shared mode holds it for the whole access). Best effort:
// the journal stays harmless while its id is listed.
void ClearJournalOnDisk(LgrBTreeFile& file) {
  const bool take = file.deny_write && LgrHoldWriterRange(file) == 0;
  std::uint8_t bytes[kHeaderBytes];
  LgrClearJournal(file.physical, bytes);
  if (take) LgrReleaseWriterRange(file);
}

// The commit of two or more changed files, in the set's order: the id is
// listed in the control file, each file writes its mark and its journal
// (phase 0), the id leaves the list (the commit point), then each file
// writes its pages home (phase 1).
int CommitSeveral(LgrEngine& engine, const std::vector<LgrBTreeFile*>& changed) {
  LgrTransactionSet& set = engine.transactions();
  const std::string path = os::FullPath(set.control_path);
  if (path.empty()) return di::ErrInvalidFilename;

  std::unique_ptr<LgrBTreeFile> control;
  int result = LgrOpenControlFile(engine.layer(), path, &control);
  std::size_t done = 0;  // files whose phase 0 has run
  if (result == 0) {
    set.open_control = control.get();
    set.open_control_path = path;
    Hook(set, "control-open");
    std::uint32_t id = 0;
    result = LgrListTransaction(*control, NowSeconds(set), &id);
    if (result == 0) Hook(set, "listed");
    for (std::size_t i = 0; result == 0 && i < changed.size(); ++i) {
      result = WriteMark(*changed[i], id, path);
      if (result == 0) result = LgrCommitPhase(*changed[i], 0);
      if (result == 0) ++done;
    }
    if (result == 0) {
      Hook(set, "phase0-done");
      // The commit point. Only now, and only on success, does the id go: on
      // any failure it stays listed, so that a journal whose clearing never
      // reached the disk is still discarded rather than replayed.
      result = LgrUnlistTransaction(*control, id);
      if (result == 0) Hook(set, "unlisted");
    } else {
      // The earlier files' disks show the old state again at once.
      for (std::size_t i = 0; i < done; ++i) ClearJournalOnDisk(*changed[i]);
    }
    set.open_control = nullptr;
    set.open_control_path.clear();
    control.reset();
  }
  if (result != 0) {
    for (LgrBTreeFile* file : changed) {
      LgrDiscardChanges(*file);
      // The disk may still name a marked journal that this engine last saw
      // as its own: the next access reads the disk again and recovers it.
      LgrForgetHeader(*file);
    }
    return result;
  }
  // Past the commit point the transaction stands: a file whose phase 1
  // fails has its journal replayed by its next access.
  for (LgrBTreeFile* file : changed) LgrCommitPhase(*file, 1);
  return 0;
}

// Closing the set: every file leaves it, unchanged, and its access ends.
int EndSet(LgrEngine& engine) {
  LgrTransactionSet& set = engine.transactions();
  std::vector<LgrBTreeFile*> files;
  files.swap(set.files);
  set.owner = {};
  int result = 0;
  // Oldest first: the order in which the files joined.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    LgrBTreeFile& file = **it;
    file.in_transaction = false;
    if (file.dirty) LgrDiscardChanges(file);
    const int end = LgrEndWriteAccess(file);
    if (end != 0 && result == 0) result = end;
  }
  return result;
}

}  // namespace

bool LgrInTransaction(LgrEngine& engine, const LgrBTreeFile& file) {
  const std::vector<LgrBTreeFile*>& files = engine.transactions().files;
  return std::find(files.begin(), files.end(), &file) != files.end();
}

bool LgrOwnsTransaction(LgrEngine& engine) {
  const LgrTransactionSet& set = engine.transactions();
  return set.files.empty() || set.owner == std::this_thread::get_id();
}

void LgrAwaitTransactionOfOtherThread(LgrEngine& engine, const LgrBTreeFile* file, bool any_file) {
  while (!LgrOwnsTransaction(engine) &&
         (any_file || (file != nullptr && LgrInTransaction(engine, *file)))) {
    di::WaitBetweenAttempts();
  }
}

int LgrJoinTransaction(LgrEngine& engine, LgrBTreeFile& file) {
  LgrTransactionSet& set = engine.transactions();
  int err = 0;
  if (!LgrInTransaction(engine, file)) {
    // A read access ends (and commits) before the file joins.
    err = LgrBeginWriteAccess(file);
    if (set.files.empty()) set.owner = std::this_thread::get_id();
    set.files.insert(set.files.begin(), &file);  // newest first
    file.in_transaction = true;
  }
  return err;
}

int LgrCommitTransaction(LgrEngine& engine) {
  std::vector<LgrBTreeFile*> changed;
  for (LgrBTreeFile* file : engine.transactions().files) {
    if (file->dirty) changed.push_back(file);
  }
  int result = 0;
  if (changed.size() == 1) {
    result = LgrCommit(*changed.front());
  } else if (changed.size() > 1) {
    result = CommitSeveral(engine, changed);
  }
  const int end = EndSet(engine);
  return result != 0 ? result : end;
}

void LgrDiscardTransaction(LgrEngine& engine) {
  for (LgrBTreeFile* file : engine.transactions().files) LgrDiscardChanges(*file);
  EndSet(engine);
}

void LgrLeaveTransaction(LgrEngine& engine, LgrBTreeFile& file) {
  LgrTransactionSet& set = engine.transactions();
  const auto it = std::find(set.files.begin(), set.files.end(), &file);
  if (it == set.files.end()) return;
  set.files.erase(it);
  if (set.files.empty()) set.owner = {};
  file.in_transaction = false;
  LgrDiscardChanges(file);
}

}  // namespace lgr

#include "drivers/lgr/commit.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/refresh.h"

namespace lgr {
namespace {

// Journal offsets are 32-bit and the lock area starts here.
constexpr std::uint64_t kJournalLimit = 0x8000'0000ULL;

void CrashPoint(LgrBTreeFile& file, const char* point) {
  if (file.access.crash_point) file.access.crash_point(point);
}

// Holds the writer range for a commit in deny-write mode (in shared mode the
// access already holds it; exclusive mode needs none).
class CommitWriterHold {
 public:
  explicit CommitWriterHold(LgrBTreeFile& file) : file_(file) {
    if (file.deny_write) {
      err_ = LgrHoldWriterRange(file);
      held_ = err_ == 0;
    }
  }
  ~CommitWriterHold() {
    if (held_) LgrReleaseWriterRange(file_);
  }
  CommitWriterHold(const CommitWriterHold&) = delete;
  CommitWriterHold& operator=(const CommitWriterHold&) = delete;
  int error() const { return err_; }

 private:
  LgrBTreeFile& file_;
  int err_ = 0;
  bool held_ = false;
};

// Writes pages, in home order, whose images lie anywhere in `bytes`: one
// gathered write per run of neighbouring homes. Returns the sticky error
// after the writes.
int WriteRuns(LgrPhysicalFile& physical, std::span<const LgrJournaledPage> pages,
              const std::uint8_t* bytes) {
  thread_local std::vector<os::WritePiece> pieces;
  std::size_t first = 0;
  while (first < pages.size()) {
    pieces.clear();
    std::uint64_t next = pages[first].home;
    std::size_t end = first;
    while (end < pages.size() && pages[end].home == next) {
      pieces.push_back({bytes + pages[end].at, pages[end].size});
      next += pages[end].size;
      ++end;
    }
    physical.WriteGather(pages[first].home, pieces);
    first = end;
  }
  return physical.sticky_error();
}

// Writes the images of `pages` one after another from `offset`.
void WriteJoined(LgrPhysicalFile& physical, std::uint64_t offset,
                 std::span<const LgrJournaledPage> pages, const std::uint8_t* bytes) {
  thread_local std::vector<os::WritePiece> pieces;
  pieces.clear();
  for (const LgrJournaledPage& page : pages) pieces.push_back({bytes + page.at, page.size});
  physical.WriteGather(offset, pieces);
}

int FailBeforeCommitPoint(LgrBTreeFile& file, int err) {
  LgrDiscardChanges(file);
  return err;
}

// After a failure at or past the commit point the disk holds the old state,
// the marked journal, or the new state: reload from it now, replaying a
// journal, and succeed only when the new state is there and durable. A
// header torn by a short write is first replaced by `restore` (the old
// header at the commit point, the header naming the journal in phase 1).
int FailAfterCommitPoint(LgrBTreeFile& file, int err, std::uint32_t new_count,
                         const std::uint8_t restore[kHeaderBytes]) {
  LgrAccessState& a = file.access;
  a.phase0_done = false;
  a.journaled.clear();
  LgrDropAllPages(file);
  file.dirty = false;
  int reload = LgrReloadHeader(file);
  if (reload == di::ErrInvalidDataFile) {
    file.physical.ClearStickyError();
    if (file.physical.Write(0, restore, kHeaderBytes) == 0 && file.physical.Flush() == 0) {
      reload = LgrReloadHeader(file);
    }
  }
  if (reload != 0) return err;
  if (file.header.change_count == new_count && file.physical.Flush() == 0) return 0;
  return err;
}

int Phase0(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  CommitWriterHold writer(file);
  if (writer.error() != 0) return FailBeforeCommitPoint(file, writer.error());

  // The commit point marks the journal in the header the disk holds now.
  std::uint8_t old_bytes[kHeaderBytes];
  if (a.seen_valid) {
    std::memcpy(old_bytes, a.seen.data(), kHeaderBytes);
  } else {
    std::size_t got = 0;
    if (const int err = file.physical.Read(0, old_bytes, kHeaderBytes, &got); err != 0) {
      return FailBeforeCommitPoint(file, err);
    }
    if (got == 0)
      std::memset(old_bytes, 0, kHeaderBytes);
    else if (got != kHeaderBytes)
      return FailBeforeCommitPoint(file, di::ErrInvalidDataFile);
  }
  LgrFileHeader old_disk;
  if (LgrDecodeDiskHeader(old_bytes, &old_disk) != 0) {
    return FailBeforeCommitPoint(file, di::ErrInvalidDataFile);
  }

  // Pages below the old page-area end overwrite the old state: they go
  // through the journal. The image's area is what this process committed.
  const std::uint64_t old_end = std::max(LgrPageAreaEnd(file.header), LgrPageAreaEnd(old_disk));
  file.old_end = static_cast<std::uint32_t>(old_end);
  LgrWriteOut w;
  w.bytes.swap(a.journal_bytes);  // its storage, reused
  const int prepared = LgrPrepareWriteOut(file, &w);
  w.bytes.swap(a.journal_bytes);
  if (prepared != 0) return FailBeforeCommitPoint(file, prepared);
  const std::vector<std::uint8_t>& bytes = a.journal_bytes;
  // The pages are in address order: those that overwrite the old state
  // come first and go through the journal, in that order; the others are
  // written home at once. Phase 1 writes the journaled pages home from the
  // same images.
  a.journaled.clear();
  std::vector<LgrJournaledPage> home_pages;
  std::uint64_t journal_bytes = 0;
  for (const LgrPageWrite& p : w.pages) {
    const LgrJournaledPage page{PageHomeOffset(p.address), p.at, p.size};
    if (page.home < old_end) {
      a.journaled.push_back(page);
      journal_bytes += p.size;
    } else {
      home_pages.push_back(page);
    }
  }
  const std::uint64_t journal_start = std::max(LgrPageAreaEnd(w.header), old_end);
  const std::uint64_t journal_end = journal_start + journal_bytes + kHeaderBytes;
  if (journal_end > kJournalLimit) return FailBeforeCommitPoint(file, kErrNoMoreNumbers);

  w.header.change_count += 1;
  w.header.journal_start = static_cast<std::uint32_t>(journal_start);
  w.header.journal_end = static_cast<std::uint32_t>(journal_end);
  file.physical.ClearStickyError();
  if (journal_bytes != 0) WriteJoined(file.physical, journal_start, a.journaled, bytes.data());
  WriteRuns(file.physical, home_pages, bytes.data());
  std::uint8_t new_bytes[kHeaderBytes];
  LgrEncodeHeader(w.header, new_bytes);
  file.physical.Write(journal_start + journal_bytes, new_bytes, kHeaderBytes);
  if (const int err = file.physical.sticky_error(); err != 0) {
    return FailBeforeCommitPoint(file, err);
  }
  if (const int err = file.physical.Flush(); err != 0) return FailBeforeCommitPoint(file, err);
  CrashPoint(file, "journal-flushed");

  // The commit point.
  LgrFileHeader marked = old_disk;
  marked.journal_start = w.header.journal_start;
  marked.journal_end = w.header.journal_end;
  std::uint8_t marked_bytes[kHeaderBytes];
  LgrEncodeHeader(marked, marked_bytes);
  int err = file.physical.Write(0, marked_bytes, kHeaderBytes);
  if (err == 0) err = file.physical.Flush();
  if (err != 0) return FailAfterCommitPoint(file, err, w.header.change_count, old_bytes);
  CrashPoint(file, "commit-point");
  std::memcpy(a.seen.data(), marked_bytes, kHeaderBytes);
  a.seen_valid = true;

  // Written where they belong: kept as clean pages, since the next
  // statement would read most of them back (the root, the leaves just
  // changed).
  for (const LgrJournaledPage& page : home_pages) {
    const auto address = static_cast<std::int32_t>((page.home - kHeaderBytes) / kPageUnit);
    if (LgrPageObject* p = LgrFindCachedPage(file, address)) LgrMarkPageClean(p);
  }
  file.header = w.header;
  a.committed = w.header;
  a.phase0_done = true;
  return 0;
}

int Phase1(LgrBTreeFile& file) {
  LgrAccessState& a = file.access;
  const std::uint32_t new_count = a.committed.change_count;
  std::uint8_t marked[kHeaderBytes];
  LgrEncodeHeader(a.committed, marked);
  CommitWriterHold writer(file);
  if (writer.error() != 0) return FailAfterCommitPoint(file, writer.error(), new_count, marked);
  file.physical.ClearStickyError();
  WriteRuns(file.physical, a.journaled, a.journal_bytes.data());
  CrashPoint(file, "phase1-pages");
  std::uint8_t bytes[kHeaderBytes];
  file.physical.Write(0, marked, kHeaderBytes);
  int err = file.physical.sticky_error();
  CrashPoint(file, "phase1-header");
  if (err == 0) err = LgrClearJournal(file.physical, bytes);
  if (err != 0) return FailAfterCommitPoint(file, err, new_count, marked);

  // Oldest change first, as they were listed.
  while (LgrPageObject* p = file.cache.dirty_head) LgrMarkPageClean(p);
  LgrFileHeader h;
  if (LgrDecodeDiskHeader(bytes, &h) != 0) {
    return FailAfterCommitPoint(file, di::ErrInvalidDataFile, new_count, marked);
  }
  std::memcpy(a.seen.data(), bytes, kHeaderBytes);
  a.seen_valid = true;
  file.header = h;
  file.temp_page_counter = 0;
  a.base = h;
  a.base_valid = true;
  a.phase0_done = false;
  a.journaled.clear();
  LgrReturnScratch(&a.journal_bytes, a.journal_bytes.size());
  file.dirty = false;
  return 0;
}

}  // namespace

int LgrCommitPhase(LgrBTreeFile& file, int phase) {
  LgrAccessState& a = file.access;
  if (phase == 1) return a.phase0_done ? Phase1(file) : 0;
  if (!file.dirty || a.phase0_done) return 0;
  if (!file.physical.has_file()) {
    if (!a.disk_file) return 0;
    LgrDiscardChanges(file);
    return di::ErrFileNotOpen;
  }
  return Phase0(file);
}

int LgrCommit(LgrBTreeFile& file) {
  // Nothing to write: no writer range either.
  if (!file.dirty && !file.access.phase0_done) return 0;
  // In deny-write mode no reader of another station sees a half-done commit.
  CommitWriterHold writer(file);
  if (writer.error() != 0) {
    LgrDiscardChanges(file);
    return writer.error();
  }
  const int err = LgrCommitPhase(file, 0);
  return err != 0 ? err : LgrCommitPhase(file, 1);
}

void LgrDiscardChanges(LgrBTreeFile& file) { file.DiscardChanges(); }

}  // namespace lgr

#pragma once
// `LgrBTreeFile`: one open LGR disk file (or a tree without a disk file: a
// dynamic index, a build batch) with its header image, its shared nil item
// and its page cache. All state hangs off this object, so several files,
// and several stations in one test, live side by side.
// REQUIRES: one thread at a time (the run baton); no locks of its own.

#include <cstdint>
#include <map>
#include <memory>

#include "drivers/lgr/access_state.h"
#include "drivers/lgr/header.h"
#include "drivers/lgr/internal_error.h"
#include "drivers/lgr/item.h"
#include "drivers/lgr/page_cache.h"
#include "drivers/lgr/physical_file.h"
#include "os/file_layer.h"

namespace lgr {

class LgrBTreeFile;

// Called wherever the tree needs a current header: before a search from the
// root, before a new number, before re-finding a cursor and before an
// insert at a cursor. Returns 0, or an error number with which the
// operation then fails. The default reads the header once; the commit layer
// puts its refresh rule behind it.
class LgrAccessHook {
 public:
  LgrAccessHook() = default;
  LgrAccessHook(const LgrAccessHook&) = delete;
  LgrAccessHook& operator=(const LgrAccessHook&) = delete;
  virtual ~LgrAccessHook() = default;
  virtual int BeginAccess(LgrBTreeFile& file) = 0;
  // Called after a page's bytes were read from the disk file, before they
  // are used. Returns 0, or an error number with which the fetch then
  // fails. The default does nothing.
  virtual int AfterDiskRead(LgrBTreeFile& file) {
    static_cast<void>(file);
    return 0;
  }
};

// The default hook: loads the header when the image carries no signature
// (never read, or discarded), else does nothing.
class LgrReadHeaderOnce : public LgrAccessHook {
 public:
  int BeginAccess(LgrBTreeFile& file) override;
};

class LgrBTreeFile {
 public:
  // A tree without a disk file, in write access.
  LgrBTreeFile();
  // A tree over `file` (may be null); read access when `read_mode`.
  LgrBTreeFile(std::unique_ptr<os::File> file, bool read_mode);
  LgrBTreeFile(const LgrBTreeFile&) = delete;
  LgrBTreeFile& operator=(const LgrBTreeFile&) = delete;
  // Drops every page (changes not written out are lost).
  ~LgrBTreeFile();

  std::uint32_t DirtyCount() const { return cache.dirty_count; }

  // Runs the access hook. Returns 0 or the hook's error.
  int BeginAccess();
  // Runs the access hook's AfterDiskRead.
  int AfterDiskRead();
  void set_access_hook(std::unique_ptr<LgrAccessHook> hook) { access_hook_ = std::move(hook); }

  // Forgets every change since the last write-out: drops every page and
  // clears the header image's signature so that the next access reads the
  // header again (a tree without a disk file starts empty). The disk is not
  // touched.
  void DiscardChanges();

  LgrInternalErrors internal_errors;
  // The nil item of every page tree, shared by all files (it is never
  // written), so that cached pages can pass from one file object to another.
  static LgrItem nil;
  LgrPhysicalFile physical;
  bool shared = false;
  bool deny_write = false;
  bool read_mode = false;
  bool opened = false;
  bool dirty = false;
  bool access_locked = false;
  // `InTransaction`: the file belongs to its engine's open transaction, so
  // nothing but the transaction's COMMIT or ROLLBACK commits it or ends its
  // access (transaction_set.h).
  bool in_transaction = false;
  std::uint32_t old_end = 0;
  std::int32_t temp_page_counter = 0;
  LgrFileHeader header;
  LgrPageCache cache;
  // Where the entries of index pages are made (item.h): kept apart from
  // the leaf records, the index pages' records lie together in memory.
  LgrItemArena index_entries;
  // Home offset → journal offset of the pages that a pending journal holds
  // (filled by the commit layer while it reads through a journal).
  std::map<std::uint64_t, std::uint64_t> journal_map;
  // Locks, the header bytes last seen and the commit in progress
  // (access_state.h; kept by the commit and lock code).
  LgrAccessState access;

 private:
  std::unique_ptr<LgrAccessHook> access_hook_;
};

// Reads the disk header into the image, dropping every cached page. A
// 0-byte file (or no disk file) is a new, empty database: the image becomes
// an empty header with the signature. Returns 0, di::ErrInvalidDataFile when the
// header is shorter than 512 bytes, lacks the signature or has insane block
// tables, or the file layer's error number.
int LgrLoadHeader(LgrBTreeFile& file);

// Hands out the next number: increments `LastNumber` (big-endian) and marks
// the file changed. Returns 0, the access hook's error, or
// kErrNoMoreNumbers when the leading byte would reach 0xFE (nothing
// changes). REQUIRES: write access.
int LgrNextNumber(LgrBTreeFile& file, std::uint8_t out[4]);
// Stores 4 bytes as `LastNumber` and marks the file changed.
void LgrSetLastNumber(LgrBTreeFile& file, const std::uint8_t number[4]);

}  // namespace lgr

#pragma once
// The ranges that each open of a file holds through Lock(), per file
// identity. POSIX locks merge the ranges of one open and cannot say which
// open of this process holds a byte; this table lets an overlapping request
// through the same open fail exactly as a second station's would, lets an
// unlock that matches no held range be refused, and lets QueryLock tell the
// opens of this process apart.
// REQUIRES: every method but mutex() needs mutex() held by the caller.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "os/file_layer.h"

namespace os {

class LockTable {
 public:
  struct Range {
    const void* owner;  // the open that holds the range
    std::uint64_t offset;
    std::uint64_t length;
  };

  LockTable() = default;
  LockTable(const LockTable&) = delete;
  LockTable& operator=(const LockTable&) = delete;

  // The table of the real file layer, shared by the whole process.
  static LockTable& ProcessTable();

  std::mutex& mutex() { return mutex_; }

  // The first held range of `file` that overlaps [offset, offset+length), or
  // null. The pointer is valid until the table changes.
  const Range* FindOverlap(const FileId& file, std::uint64_t offset, std::uint64_t length) const;
  void Insert(const FileId& file, const void* owner, std::uint64_t offset, std::uint64_t length);
  // Removes the range held by `owner` exactly as given; false when there is
  // none.
  bool Erase(const FileId& file, const void* owner, std::uint64_t offset, std::uint64_t length);
  // Forgets every range of `owner` (the open is closing).
  void EraseOwner(const FileId& file, const void* owner);

 private:
  std::mutex mutex_;
  std::map<FileId, std::vector<Range>> ranges_;
};

// Whether [offset, offset+length) is a range the locks can name: not empty,
// and ending within the signed 64-bit offsets of the system.
bool IsLockableRange(std::uint64_t offset, std::uint64_t length);

}  // namespace os

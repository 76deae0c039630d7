/*
 * Records the ranges each file holds in a map of vectors. A file's entry is erased once its last
 * range goes, so a file with no locks ends the lookup at the map search.
 */
#include "os/lock_table.h"

#include <algorithm>
#include <limits>

namespace os {

LockTable& LockTable::ProcessTable() {
  static LockTable* table = new LockTable;  // never destroyed: opens may outlive statics
  return *table;
}

const LockTable::Range* LockTable::FindOverlap(const FileId& file, std::uint64_t offset,
                                               std::uint64_t length) const {
  auto it = ranges_.find(file);
  if (it == ranges_.end()) return nullptr;
  for (const Range& r : it->second) {
    // A half-open overlap test: held [10,20) and asked [15,25) overlap since 10<25 and 15<20,
    // while asked [20,25) does not, since 20<20 fails.
    if (r.offset < offset + length && offset < r.offset + r.length) return &r;
  }
  return nullptr;
}

void LockTable::Insert(const FileId& file, const void* owner, std::uint64_t offset,
                       std::uint64_t length) {
  ranges_[file].push_back(Range{owner, offset, length});
}

bool LockTable::Erase(const FileId& file, const void* owner, std::uint64_t offset,
                      std::uint64_t length) {
  auto it = ranges_.find(file);
  if (it == ranges_.end()) return false;
  auto& list = it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const Range& r) {
    // Only an exact match is erased: unlocking [0,5) of a held [0,10) returns false.
    return r.owner == owner && r.offset == offset && r.length == length;
  });
  if (pos == list.end()) return false;
  list.erase(pos);
  if (list.empty()) ranges_.erase(it);
  return true;
}

void LockTable::EraseOwner(const FileId& file, const void* owner) {
  auto it = ranges_.find(file);
  if (it == ranges_.end()) return;
  std::erase_if(it->second, [&](const Range& r) { return r.owner == owner; });
  if (it->second.empty()) ranges_.erase(it);
}

bool IsLockableRange(std::uint64_t offset, std::uint64_t length) {
  constexpr std::uint64_t kMax =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Written as length <= kMax - offset so that the check cannot overflow; offset kMax with length
  // 1 fails, as does any zero length.
  return length != 0 && offset <= kMax && length <= kMax - offset;
}

}  // namespace os

#pragma once
// `LgrItem`: one record (or one index entry) in memory, a node of its page's
// in-page tree. Its key and data bytes follow the object in one allocation.
// Records are ordered by `LgrItemOrder` over their keys only.
// The records of a page read from the disk share one allocation (a batch,
// `LgrItemBatch`); each is still owned and freed on its own, and the batch's
// memory goes with the last of them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace lgr {

struct LgrItem {
  LgrItem* left = nullptr;
  LgrItem* right = nullptr;
  std::int32_t child_page = 0;      // index entries: the child's page address
  std::uint32_t subtree_count = 0;  // 0 marks the nil item and a loose record
  LgrItem* parent = nullptr;        // nullptr at the root of a page's tree
  std::uint16_t length = 0;         // key + data bytes
  std::uint16_t key_length = 0;
  // In a batch: the distance back to the batch's start; 0 for a record
  // allocated on its own.
  std::uint32_t batch_offset = 0;

  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
  std::span<const std::uint8_t> key() const { return {bytes(), key_length}; }
  std::span<const std::uint8_t> data() const {
    return {bytes() + key_length, static_cast<std::size_t>(length - key_length)};
  }
  std::span<std::uint8_t> mutable_data() {
    return {bytes() + key_length, static_cast<std::size_t>(length - key_length)};
  }
};

struct LgrItemDeleter {
  void operator()(LgrItem* item) const;
};
// Owns a record that is in no tree.
using LgrItemPtr = std::unique_ptr<LgrItem, LgrItemDeleter>;

// A record of the given sizes with zeroed bytes; nullptr when key + data
// exceed 65535 bytes (lengths are 16-bit). Tree limits are checked on insert.
LgrItemPtr LgrNewItem(std::size_t key_length, std::size_t data_length);
LgrItemPtr LgrMakeItem(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data = {});
LgrItemPtr LgrCopyItem(const LgrItem& item);  // key and data, no links
LgrItemPtr LgrCopyKey(const LgrItem& item);   // key only, no data

// Hands out records from one allocation sized in advance. The batch holds
// its memory until it and every record it handed out are gone.
// REQUIRES: one thread at a time over the batch and its records.
class LgrItemBatch {
 public:
  // Room for `count` records with `bytes` key and data bytes in all.
  LgrItemBatch(std::size_t count, std::size_t bytes);
  LgrItemBatch(const LgrItemBatch&) = delete;
  LgrItemBatch& operator=(const LgrItemBatch&) = delete;
  ~LgrItemBatch();

  // The next record of the given sizes. Its bytes are not cleared: the
  // caller fills them all. REQUIRES: within the room given at construction.
  LgrItemPtr Take(std::size_t key_length, std::size_t data_length);

 private:
  std::uint8_t* block_;
  std::size_t used_;
};

// Makes records one after another in shared blocks, so that records made
// together lie together in memory: the entries of index pages, which every
// search from the root compares, lay scattered among the leaf records made
// between them, and nearly every step of a descent waited for memory. Each
// record is still owned and freed on its own; a block's memory goes with
// the last of its records once the arena has moved on to another block or
// is gone.
// REQUIRES: one thread at a time over the arena and its records.
class LgrItemArena {
 public:
  // Blocks of about `block_bytes`; a record larger than that gets a block
  // of its own size.
  explicit LgrItemArena(std::size_t block_bytes = 64 * 1024) : block_bytes_(block_bytes) {}
  LgrItemArena(const LgrItemArena&) = delete;
  LgrItemArena& operator=(const LgrItemArena&) = delete;
  ~LgrItemArena();

  // A copy of `item`'s key, without data or links, as LgrCopyKey makes.
  LgrItemPtr CopyKey(const LgrItem& item);

 private:
  std::size_t block_bytes_;
  std::uint8_t* block_ = nullptr;
  std::size_t used_ = 0;
};

// Frees a record that the caller took out of a tree.
void LgrFreeItem(LgrItem* item);

// Unsigned byte comparison over the shorter key, then the shorter key first.
// Negative, 0 or positive. Inline and eight bytes at a time: every search
// step of every page compares a key, most of them short.
inline int LgrItemOrder(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace lgr

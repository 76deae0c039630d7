#include "drivers/lgr/item.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace lgr {

namespace {

// A batch's allocation starts with the count of its holders: the batch
// itself while it lives, and each record not yet freed, and with the size
// of the allocation.
struct BatchHead {
  std::size_t holders;
  std::size_t capacity;
};
constexpr std::size_t kBatchHeadBytes = sizeof(BatchHead);
static_assert(kBatchHeadBytes % alignof(LgrItem) == 0);

std::size_t BatchSlot(std::size_t length) {
  const std::size_t n = sizeof(LgrItem) + length;
  return (n + alignof(LgrItem) - 1) / alignof(LgrItem) * alignof(LgrItem);
}

// The blocks of batches whose records are all gone, kept by the thread for
// the next batches. Page reads make and free one batch each, mostly of one
// to a few kilobytes, in an order the cache decides; the
// allocator took about as long as parsing the page to find room for blocks
// so mixed. Blocks come in sizes eight to a doubling (at most an eighth
// wasted), so that a freed block serves the next page of about its size.
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    for (std::size_t c = 0; c < free_.size(); ++c) {
      for (void* block : free_[c]) {
        MarkKept(block, SizeOf(c), false);
        ::operator delete(block);
      }
    }
    gone_ = true;
  }

  // A block of at least *bytes; *bytes becomes its size.
  void* Take(std::size_t* bytes) {
    const int size_class = RoundUp(bytes);
    if (size_class >= 0 && !free_[size_class].empty()) {
      void* block = free_[size_class].back();
      free_[size_class].pop_back();
      pooled_ -= *bytes;
      MarkKept(block, *bytes, false);
      return block;
    }
    return ::operator new(*bytes);
  }

  // Takes back a block from Take.
  static void Give(void* block, std::size_t bytes) {
    const int size_class = RoundUp(&bytes);
    if (!gone_ && size_class >= 0) {
      BlockPool& pool = Of();
      if (pool.pooled_ + bytes <= kMaxPooled) {
        MarkKept(block, bytes, true);
        pool.free_[size_class].push_back(block);
        pool.pooled_ += bytes;
        return;
      }
    }
    ::operator delete(block);
  }

  static BlockPool& Of() {
    thread_local BlockPool pool;
    return pool;
  }

 private:
  static constexpr int kSteps = 8;                        // sizes per doubling
  static constexpr int kLowShift = 7;                     // above 8 << 7 = 1 KB
  static constexpr int kHighShift = 14;                   // up to 16 << 14 = 256 KB
  static constexpr std::size_t kMaxPooled = 16ull << 20;  // per thread

  // Rounds *bytes up to its size, m << shift with m in 9..16, and answers
  // its class; -1 for a block too small or too large to be kept (*bytes is
  // then left as it is).
  static int RoundUp(std::size_t* bytes) {
    if (*bytes <= std::size_t{kSteps} << kLowShift) return -1;
    const int shift = static_cast<int>(std::bit_width(*bytes - 1)) - 4;
    if (shift > kHighShift) return -1;
    const std::size_t m = (*bytes + (std::size_t{1} << shift) - 1) >> shift;
    *bytes = m << shift;
    return (shift - kLowShift) * kSteps + static_cast<int>(m) - kSteps - 1;
  }
  static std::size_t SizeOf(std::size_t size_class) {
    const std::size_t shift = size_class / kSteps + kLowShift;
    return (size_class % kSteps + kSteps + 1) << shift;
  }

  // A kept block is poisoned for the address sanitiser, so that a record
  // used after its page went is still reported.
  static void MarkKept(void* block, std::size_t bytes, bool kept) {
#if defined(__SANITIZE_ADDRESS__)
    if (kept) {
      ASAN_POISON_MEMORY_REGION(block, bytes);
    } else {
      ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    }
#else
    static_cast<void>(block);
    static_cast<void>(bytes);
    static_cast<void>(kept);
#endif
  }

  std::array<std::vector<void*>, (kHighShift - kLowShift + 1) * kSteps> free_;
  std::size_t pooled_ = 0;
  // Set when the thread's pool has been destroyed (records freed later,
  // by the destructors of static objects, go straight back).
  static thread_local bool gone_;
};
thread_local bool BlockPool::gone_ = false;

void ReleaseBatch(std::uint8_t* block) {
  auto* head = reinterpret_cast<BatchHead*>(block);
  if (--head->holders == 0) {
    const std::size_t capacity = head->capacity;
    head->~BatchHead();
    BlockPool::Give(block, capacity);
  }
}

std::uint8_t* NewBatchBlock(std::size_t bytes) {
  auto* block = static_cast<std::uint8_t*>(BlockPool::Of().Take(&bytes));
  new (block) BatchHead{1, bytes};
  return block;
}

}  // namespace

void LgrItemDeleter::operator()(LgrItem* item) const { LgrFreeItem(item); }

void LgrFreeItem(LgrItem* item) {
  if (item == nullptr) return;
  const std::uint32_t offset = item->batch_offset;
  item->~LgrItem();
  if (offset != 0) {
    ReleaseBatch(reinterpret_cast<std::uint8_t*>(item) - offset);
    return;
  }
  ::operator delete(static_cast<void*>(item));
}

LgrItemBatch::LgrItemBatch(std::size_t count, std::size_t bytes)
    : block_(NewBatchBlock(kBatchHeadBytes + count * BatchSlot(0) +
                           (bytes + count * (alignof(LgrItem) - 1)))),
      used_(kBatchHeadBytes) {}

LgrItemBatch::~LgrItemBatch() { ReleaseBatch(block_); }

LgrItemPtr LgrItemBatch::Take(std::size_t key_length, std::size_t data_length) {
  const std::size_t length = key_length + data_length;
  auto* item = new (block_ + used_) LgrItem;
  item->length = static_cast<std::uint16_t>(length);
  item->key_length = static_cast<std::uint16_t>(key_length);
  item->batch_offset = static_cast<std::uint32_t>(used_);
  used_ += BatchSlot(length);
  ++reinterpret_cast<BatchHead*>(block_)->holders;
  return LgrItemPtr(item);
}

LgrItemArena::~LgrItemArena() {
  if (block_ != nullptr) ReleaseBatch(block_);
}

LgrItemPtr LgrItemArena::CopyKey(const LgrItem& item) {
  const std::size_t length = item.key_length;
  const std::size_t slot = BatchSlot(length);
  if (block_ == nullptr || used_ + slot > reinterpret_cast<BatchHead*>(block_)->capacity) {
    if (block_ != nullptr) ReleaseBatch(block_);
    block_ = NewBatchBlock(std::max(block_bytes_, kBatchHeadBytes + slot));
    used_ = kBatchHeadBytes;
  }
  auto* copy = new (block_ + used_) LgrItem;
  copy->length = static_cast<std::uint16_t>(length);
  copy->key_length = static_cast<std::uint16_t>(length);
  copy->batch_offset = static_cast<std::uint32_t>(used_);
  if (length != 0) std::memcpy(copy->bytes(), item.bytes(), length);
  used_ += slot;
  ++reinterpret_cast<BatchHead*>(block_)->holders;
  return LgrItemPtr(copy);
}

LgrItemPtr LgrNewItem(std::size_t key_length, std::size_t data_length) {
  if (key_length > 0xFFFF || data_length > 0xFFFF - key_length) return nullptr;
  const std::size_t length = key_length + data_length;
  void* memory = ::operator new(sizeof(LgrItem) + length);
  auto* item = new (memory) LgrItem;
  item->length = static_cast<std::uint16_t>(length);
  item->key_length = static_cast<std::uint16_t>(key_length);
  if (length != 0) std::memset(item->bytes(), 0, length);
  return LgrItemPtr(item);
}

LgrItemPtr LgrMakeItem(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  LgrItemPtr item = LgrNewItem(key.size(), data.size());
  if (item == nullptr) return item;
  if (!key.empty()) std::memcpy(item->bytes(), key.data(), key.size());
  if (!data.empty()) std::memcpy(item->bytes() + key.size(), data.data(), data.size());
  return item;
}

LgrItemPtr LgrCopyItem(const LgrItem& item) { return LgrMakeItem(item.key(), item.data()); }

LgrItemPtr LgrCopyKey(const LgrItem& item) { return LgrMakeItem(item.key()); }

}  // namespace lgr

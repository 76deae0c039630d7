#include "drivers/lgr/item.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lgr {

namespace {

// A batch's allocation starts with the count of its holders: the batch
// itself while it lives, and each record not yet freed.
struct BatchHead {
  std::size_t holders;
};
constexpr std::size_t kBatchHeadBytes = sizeof(BatchHead);
static_assert(kBatchHeadBytes % alignof(LgrItem) == 0);

std::size_t BatchSlot(std::size_t length) {
  const std::size_t n = sizeof(LgrItem) + length;
  return (n + alignof(LgrItem) - 1) / alignof(LgrItem) * alignof(LgrItem);
}

void ReleaseBatch(std::uint8_t* block) {
  auto* head = reinterpret_cast<BatchHead*>(block);
  if (--head->holders == 0) {
    head->~BatchHead();
    ::operator delete(static_cast<void*>(block));
  }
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
    : block_(static_cast<std::uint8_t*>(
          ::operator new(kBatchHeadBytes + count * BatchSlot(0) +
                         (bytes + count * (alignof(LgrItem) - 1))))),
      used_(kBatchHeadBytes) {
  new (block_) BatchHead{1};
}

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

int LgrItemOrder(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n != 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace lgr

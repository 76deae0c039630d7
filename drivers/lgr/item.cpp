#include "drivers/lgr/item.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lgr {

void LgrItemDeleter::operator()(LgrItem* item) const { LgrFreeItem(item); }

void LgrFreeItem(LgrItem* item) {
  if (item == nullptr) return;
  item->~LgrItem();
  ::operator delete(static_cast<void*>(item));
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

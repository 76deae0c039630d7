#include "drivers/lgr/blob_registry.h"

namespace lgr {

std::uint64_t LgrBlobRegistry::Register(const std::shared_ptr<LgrBlobHandle>& handle) {
  // Drop the ids of memos that have gone, so the map stays small.
  for (auto it = handles_.begin(); it != handles_.end();) {
    it = it->second.expired() ? handles_.erase(it) : std::next(it);
  }
  const std::uint64_t id = next_id_++;
  handles_[id] = handle;
  return id;
}

std::vector<char>* LgrBlobRegistry::Find(std::uint64_t id) {
  const auto it = handles_.find(id);
  if (it == handles_.end()) return nullptr;
  const std::shared_ptr<LgrBlobHandle> handle = it->second.lock();
  return handle ? handle->buffer : nullptr;
}

}  // namespace lgr

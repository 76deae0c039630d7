#pragma once
// The registry that gives memo BLOB buffers opaque ids, one per engine. An
// id is only ever looked up here, never used as an address, and an id whose
// memo has gone finds nothing.
// REQUIRES: one thread at a time (the run baton).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lgr {

// What a registered id stands for: the BLOB buffer of one memo. The memo
// descriptor owns it; the registry only watches it.
struct LgrBlobHandle {
  std::vector<char>* buffer = nullptr;
};

class LgrBlobRegistry {
 public:
  LgrBlobRegistry() = default;
  LgrBlobRegistry(const LgrBlobRegistry&) = delete;
  LgrBlobRegistry& operator=(const LgrBlobRegistry&) = delete;

  // A new id for `handle`; ids are never reused.
  std::uint64_t Register(const std::shared_ptr<LgrBlobHandle>& handle);
  // The buffer of `id`, or null for an unknown id or one whose memo has gone.
  std::vector<char>* Find(std::uint64_t id);

 private:
  std::uint64_t next_id_ = 0x10001;
  std::map<std::uint64_t, std::weak_ptr<LgrBlobHandle>> handles_;
};

}  // namespace lgr

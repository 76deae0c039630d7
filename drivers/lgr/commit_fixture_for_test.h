#pragma once
// Helpers for the commit, lock and crash tests: trees that follow the
// refresh rule over any file layer, whole-tree reads into a std::map, and
// small changes. Test code only.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/refresh.h"
#include "drivers/lgr/test_support.h"

namespace lgr::testing {

using Model = std::map<std::string, std::string>;

// Opens `path` through `layer` as a tree in `mode`; read access when `read`.
// Null when the open fails.
inline std::unique_ptr<LgrBTreeFile> OpenTree(os::FileLayer& layer, const std::string& path,
                                              bool read,
                                              LgrShareMode mode = LgrShareMode::kShared) {
  std::unique_ptr<os::File> f;
  const os::Share share = mode == LgrShareMode::kShared      ? os::Share::kDenyNone
                          : mode == LgrShareMode::kDenyWrite ? os::Share::kDenyWrite
                                                             : os::Share::kDenyAll;
  const int err =
      layer.CreateOrOpen(path, read ? os::Access::kRead : os::Access::kReadWrite, share, &f);
  if (err != 0) return nullptr;
  auto file = std::make_unique<LgrBTreeFile>(std::move(f), read);
  ThrowOnInternalError(*file);
  LgrUseRefreshRule(*file, mode);
  return file;
}

// Every record but the sentinel, in one access of its own; *err gets the
// first failure (the map is then partial).
inline Model ReadAll(LgrBTreeFile& file, int* err = nullptr) {
  Model model;
  std::string key;
  int e = 0;
  for (;;) {
    LgrItem* next = nullptr;
    e = LgrNextItem(file, Bytes(key), &next);
    if (e != 0 || next == nullptr) break;
    key.assign(next->key().begin(), next->key().end());
    model[key] = DataOf(next);
  }
  const int end = LgrEndAccess(file);
  if (e == 0) e = end;
  if (err) *err = e;
  return model;
}

// Sets `key` to `data` in write access, without ending the access.
inline int Put(LgrBTreeFile& file, const std::string& key, const std::string& data) {
  LgrBeginWriteAccess(file);
  LgrItem* found = nullptr;
  if (const int err = LgrFindExact(file, Bytes(key), &found); err != 0) return err;
  if (found != nullptr) {
    if (const int err = LgrDeleteItem(file, found); err != 0) return err;
  }
  return LgrInsertItem(file, Item(key, data));
}

inline int Erase(LgrBTreeFile& file, const std::string& key) {
  LgrBeginWriteAccess(file);
  LgrItem* found = nullptr;
  if (const int err = LgrFindExact(file, Bytes(key), &found); err != 0) return err;
  return found ? LgrDeleteItem(file, found) : 0;
}

// `LastNumber` as the disk (read through any journal) says, after an access.
inline std::uint32_t LastNumberOf(LgrBTreeFile& file) {
  file.BeginAccess();
  const std::uint32_t n = file.header.LastNumber();
  LgrEndAccess(file);
  return n;
}

inline std::vector<std::string> CheckBytes(const std::string& bytes) {
  return LgrCheckFileBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace lgr::testing

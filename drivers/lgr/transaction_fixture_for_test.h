#pragma once
// Helpers for the transaction tests at the engine level: disk files opened
// through an engine's shared-file list, joined to its transaction, changed
// record by record and read back without their transaction mark; the mark
// of a file; whether an id is listed in a control file. Test code only.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "drivers/lgr/commit_fixture_for_test.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/transaction_check.h"
#include "drivers/lgr/transaction_set.h"

namespace lgr::testing {

inline constexpr std::intptr_t kOpenReadWrite = 0x42;
inline constexpr std::intptr_t kOpenRead = 0x40;

// A disk file of an engine, released when it goes.
class EngineFile {
 public:
  EngineFile(LgrEngine& engine, const std::string& path, std::intptr_t mode = kOpenReadWrite)
      : engine_(engine) {
    error_ = LgrOpenSharedFile(engine, path, mode, &node_);
    if (node_ != nullptr) ThrowOnInternalError(*node_->file);
  }
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;
  ~EngineFile() { Release(); }

  void Release() {
    if (node_ != nullptr) LgrReleaseSharedFile(engine_, node_);
    node_ = nullptr;
  }
  int error() const { return error_; }
  LgrBTreeFile& file() { return *node_->file; }

  int Join() { return LgrJoinTransaction(engine_, file()); }
  int Put(const std::string& key, const std::string& data) {
    return testing::Put(file(), key, data);
  }
  int Erase(const std::string& key) { return testing::Erase(file(), key); }
  // Every record but the transaction mark.
  Model Records(int* err = nullptr) {
    Model m = ReadAll(file(), err);
    m.erase(std::string(1, '\xFF'));
    return m;
  }

 private:
  LgrEngine& engine_;
  LgrSharedFile* node_ = nullptr;
  int error_ = 0;
};

struct Mark {
  std::uint32_t id = 0;
  std::string path;
  friend bool operator==(const Mark&, const Mark&) = default;
};

// The mark as a plain read of the file shows it (through any journal).
inline std::optional<Mark> MarkOf(os::FileLayer& layer, const std::string& path) {
  auto f = OpenTree(layer, path, true);
  if (f == nullptr) return std::nullopt;
  const Model m = ReadAll(*f);
  const auto it = m.find(std::string(1, '\xFF'));
  if (it == m.end() || it->second.size() < 5) return std::nullopt;
  Mark mark;
  mark.id = GetU32(reinterpret_cast<const std::uint8_t*>(it->second.data()));
  mark.path = it->second.substr(4);
  if (!mark.path.empty() && mark.path.back() == '\0') mark.path.pop_back();
  return mark;
}

// The ids `control` lists, read without changing it (none when missing).
inline std::vector<std::uint32_t> ListedIds(os::FileLayer& layer, const std::string& control) {
  std::vector<std::uint32_t> ids;
  if (!layer.Exists(control)) return ids;
  auto f = OpenTree(layer, control, true);
  if (f == nullptr) return ids;
  for (const auto& [key, data] : ReadAll(*f)) {
    if (key.size() == 4) ids.push_back(GetU32(reinterpret_cast<const std::uint8_t*>(key.data())));
  }
  return ids;
}

}  // namespace lgr::testing

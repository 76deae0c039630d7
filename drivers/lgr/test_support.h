#pragma once
// Helpers for the engine's tests: a tree over a file held in memory, a
// handler that turns internal errors into exceptions, and small key makers.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/checker.h"
#include "drivers/lgr/item.h"
#include "os/memory_file_layer.h"

namespace lgr::testing {

struct InternalError : std::runtime_error {
  explicit InternalError(int n) : std::runtime_error("internal " + std::to_string(n)), number(n) {}
  int number;
};

inline void ThrowOnInternalError(LgrBTreeFile& file) {
  file.internal_errors.set_handler([](int n) { throw InternalError(n); });
}

inline std::vector<std::uint8_t> Bytes(std::string_view s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Bytes from hex text; spaces are ignored.
inline std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> out;
  int nibble = -1;
  for (char ch : hex) {
    int v;
    if (ch >= '0' && ch <= '9')
      v = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      v = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      v = ch - 'A' + 10;
    else
      continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

inline LgrItemPtr Item(std::string_view key, std::string_view data = {}) {
  return LgrMakeItem(Bytes(key), Bytes(data));
}

inline std::string KeyOf(const LgrItem* item) {
  return item ? std::string(item->key().begin(), item->key().end()) : std::string("<none>");
}
inline std::string DataOf(const LgrItem* item) {
  return std::string(item->data().begin(), item->data().end());
}

// One file held in memory, opened as a tree as often as a test wants.
class MemoryDisk {
 public:
  explicit MemoryDisk(std::string path = "test.lgr") : path_(std::move(path)) {}

  std::unique_ptr<LgrBTreeFile> Open(bool read_mode = false) {
    std::unique_ptr<os::File> f;
    const int err = layer_.CreateOrOpen(
        path_, read_mode ? os::Access::kRead : os::Access::kReadWrite, os::Share::kDenyNone, &f);
    if (err != 0) throw std::runtime_error("open failed");
    auto file = std::make_unique<LgrBTreeFile>(std::move(f), read_mode);
    ThrowOnInternalError(*file);
    return file;
  }
  std::string Contents() {
    std::string bytes;
    layer_.GetContents(path_, &bytes);
    return bytes;
  }
  void SetContents(std::string bytes) { layer_.SetContents(path_, std::move(bytes)); }
  std::vector<std::string> Check() {
    const std::string bytes = Contents();
    return LgrCheckFileBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  os::MemoryFileLayer& layer() { return layer_; }
  const std::string& path() const { return path_; }

 private:
  os::MemoryFileLayer layer_;
  std::string path_;
};

// Iterations for randomised tests: the default, or LGR_MODEL_ITERATIONS.
inline int ModelIterations(int fallback) {
  if (const char* v = std::getenv("LGR_MODEL_ITERATIONS")) return std::atoi(v);
  return fallback;
}

// A random seed, or LGR_MODEL_SEED to repeat a failing run.
inline unsigned ModelSeed() {
  if (const char* v = std::getenv("LGR_MODEL_SEED")) return static_cast<unsigned>(std::stoul(v));
  return static_cast<unsigned>(std::random_device{}());
}

}  // namespace lgr::testing

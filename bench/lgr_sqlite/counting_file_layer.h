#pragma once
// A file layer that counts the flushes (fsync) of every file it opens and
// forwards every call to another layer.
// REQUIRES: the target layer outlives this one, and this one outlives every
// file it opened. The count is safe to read from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "os/file_layer.h"

namespace bench {

class CountingFileLayer : public os::ForwardingFileLayer {
 public:
  explicit CountingFileLayer(os::FileLayer* target) : os::ForwardingFileLayer(target) {}

  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override;
  os::OsError CreateOrEmpty(const std::string& path, os::Share share,
                            std::unique_ptr<os::File>* out) override;
  os::OsError CreateOrOpen(const std::string& path, os::Access access, os::Share share,
                           std::unique_ptr<os::File>* out) override;

  std::uint64_t flushes() const { return flushes_.load(); }

 private:
  // Wraps a newly opened file when the open succeeded; returns `err`.
  os::OsError Wrap(os::OsError err, std::unique_ptr<os::File>* out);

  std::atomic<std::uint64_t> flushes_{0};
};

}  // namespace bench

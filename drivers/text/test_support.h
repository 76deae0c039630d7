/*
 * Gives driver tests a folder that lives exactly as long as its object, whole-file byte helpers,
 * and FaultLayer, a file layer that forwards every call to the default layer. Each file opened
 * through FaultLayer is wrapped in a FaultFile, which bumps the layer's shared reads and writes
 * counters. While fail_writes is set, a FaultFile answers WriteAt and SetEnd with kErrDiskFull
 * instead of passing them on. The counters and the flag are atomics, so a test can read or set
 * them from any thread that shares the layer.
 */
#pragma once
// Test support for the text-file driver's tests: a scratch folder and a
// file layer over the real one that counts reads and fails writes on
// demand (a full disk).

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/os/error_numbers.h"
#include "platform/os/file_layer.h"

namespace text::testing {

// A fresh folder under the system's temp folder, removed with the object.
class ScratchFolder {
 public:
  // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable std::string
  // passed through data().
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "text_driver_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    // The error_code overload of remove_all reports a failure there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Not copyable, so only one object removes the folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  // Streaming rdbuf copies the whole file, binary bytes included, into the string.
  all << in.rdbuf();
  return all.str();
}

// Counts ReadAt calls of every file it opens; while fail_writes is set,
// every WriteAt and SetEnd fails with 112 (disk full).
class FaultLayer : public os::ForwardingFileLayer {
 public:
  FaultLayer() : os::ForwardingFileLayer(os::FileLayer::Default()) {}

  std::atomic<int> reads{0};
  std::atomic<int> writes{0};
  std::atomic<bool> fail_writes{false};

  // Only a successful open is wrapped; on failure the error is returned and out is left as it was.
  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override {
    std::unique_ptr<os::File> file;
    os::OsError error = target()->Open(path, access, share, &file);
    if (error == 0) *out = std::make_unique<FaultFile>(this, std::move(file));
    return error;
  }

 private:
  class FaultFile : public os::File {
   public:
    FaultFile(FaultLayer* layer, std::unique_ptr<os::File> file)
        : layer_(layer), file_(std::move(file)) {}
    os::OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
      // Counts every read attempt before forwarding it, whatever the result.
      ++layer_->reads;
      return file_->ReadAt(offset, buf, n, got);
    }
    os::OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
      // writes counts a write even when fail_writes turns it away.
      ++layer_->writes;
      if (layer_->fail_writes) return os::kErrDiskFull;
      return file_->WriteAt(offset, buf, n);
    }
    os::OsError Size(std::uint64_t* size) override { return file_->Size(size); }
    // SetEnd is refused like a write but does not add to writes.
    os::OsError SetEnd(std::uint64_t size) override {
      if (layer_->fail_writes) return os::kErrDiskFull;
      return file_->SetEnd(size);
    }
    os::OsError Flush() override { return file_->Flush(); }
    os::FileId Id() const override { return file_->Id(); }
    os::Access access() const override { return file_->access(); }
    const std::string& path() const override { return file_->path(); }
    os::LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
      return file_->Lock(offset, length);
    }
    os::OsError Unlock(std::uint64_t offset, std::uint64_t length) override {
      return file_->Unlock(offset, length);
    }
    os::LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) override {
      return file_->QueryLock(offset, length);
    }

   private:
    // Not owned: the FaultLayer must outlive every file it opened.
    FaultLayer* layer_;
    std::unique_ptr<os::File> file_;
  };
};

}  // namespace text::testing

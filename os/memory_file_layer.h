#pragma once
// A file layer that keeps its files in memory, for tests that need no disk.
// Paths are plain keys: there are no folders, so a missing file is always 2.
// Share modes follow the same rule as the real layer, and byte-range locks
// conflict between opens of this layer as two stations' would; they are
// not seen by any other layer or process.
// REQUIRES: the layer outlives every File it hands out. All methods, and
// the Files, are safe to use from several threads.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "os/file_layer.h"
#include "os/lock_table.h"

namespace os {

class MemoryFileLayer : public FileLayer {
 public:
  MemoryFileLayer() = default;
  ~MemoryFileLayer() override = default;

  OsError Open(const std::string& path, Access access, Share share,
               std::unique_ptr<File>* out) override;
  OsError CreateOrEmpty(const std::string& path, Share share, std::unique_ptr<File>* out) override;
  OsError CreateOrOpen(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) override;
  OsError Remove(const std::string& path) override;
  OsError Rename(const std::string& from, const std::string& to) override;
  OsError Copy(const std::string& from, const std::string& to) override;
  OsError Replace(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  OsError Identify(const std::string& path, FileId* out) override;

  // Test helpers: sets a file's bytes (creating it when missing), and reads
  // them (false when the file is missing).
  void SetContents(const std::string& path, std::string bytes);
  bool GetContents(const std::string& path, std::string* bytes);

 private:
  class MemoryFile;
  struct Node;
  struct Opener {
    const void* file;
    Access access;
    Share share;
  };

  OsError OpenNode(const std::string& path, Access access, Share share, bool create, bool empty,
                   std::unique_ptr<File>* out);
  std::shared_ptr<Node> NewNode();

  std::mutex mutex_;  // guards files_, next_inode_ and every Node
  std::map<std::string, std::shared_ptr<Node>> files_;
  std::uint64_t next_inode_ = 1;
  LockTable locks_;
};

}  // namespace os

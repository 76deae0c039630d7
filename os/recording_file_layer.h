#pragma once
// A file layer that forwards to another and records, per path and in
// order, every write, every cut (SetEnd, and the emptying of CreateOrEmpty)
// and every flush barrier made through the files it opened. A test replays
// the first k operations onto a copy of the file as it was before, which
// gives the bytes a crash after the k-th operation could have left (with
// every earlier write reaching the disk in order).
// Operations are kept under the path the file was opened with; a later
// rename does not move them.
//
// Beside them it keeps the layer-wide order of every flush: the files'
// flush barriers, and the folder flushes the target's calls make before
// they return (a create that made its file, a rename, a replace and a
// remove flush the folder of each name they change), so that a test can
// hold that a name is durable before a commit that depends on it is done.
// REQUIRES: the target layer and this layer outlive every File handed out.
// All methods, and the Files, are safe to use from several threads.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/file_layer.h"

namespace os {

class RecordingFileLayer : public ForwardingFileLayer {
 public:
  struct Operation {
    enum Kind { kWrite, kSetEnd, kFlush } kind;
    std::uint64_t offset;  // Write: where; SetEnd: the new size; Flush: 0
    std::string bytes;     // Write: the bytes written
  };

  explicit RecordingFileLayer(FileLayer* target = FileLayer::Default())
      : ForwardingFileLayer(target) {}

  // The operations recorded for `path`, in the order they were made. Only
  // calls that succeeded are recorded.
  std::vector<Operation> Operations(const std::string& path);
  // The bytes of `path` before this layer first opened it ("" when it did
  // not exist or could not be read).
  std::string Original(const std::string& path);
  // Applies the first k operations recorded for `path` to `onto` (a copy of
  // the original the caller made), in order; flush barriers change nothing.
  // Returns 0, or the first error of `onto`.
  OsError Replay(const std::string& path, std::size_t k, File* onto);
  // One flush in the layer-wide order: of the file `path` (kFile), or of
  // the folder that holds the name `path` (kFolder).
  struct Flush {
    enum Kind { kFile, kFolder } kind;
    std::string path;
    friend bool operator==(const Flush&, const Flush&) = default;
  };
  // Every flush made through this layer, in order.
  std::vector<Flush> Flushes();
  // Forgets everything recorded.
  void Clear();

  // The writes a crash inside `write` may leave when the disk writes it in
  // pieces of `grain` bytes: every proper prefix and every proper suffix of
  // it that ends or starts at a multiple of `grain` from its start, prefixes
  // first, shortest first. None for a write of `grain` bytes or less, or
  // for an operation that is no write.
  static std::vector<Operation> TornWrites(const Operation& write, std::size_t grain);

  OsError Open(const std::string& path, Access access, Share share,
               std::unique_ptr<File>* out) override;
  OsError CreateOrEmpty(const std::string& path, Share share, std::unique_ptr<File>* out) override;
  OsError CreateOrOpen(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) override;
  OsError Remove(const std::string& path) override;
  OsError Rename(const std::string& from, const std::string& to) override;
  OsError Copy(const std::string& from, const std::string& to) override;
  OsError Replace(const std::string& from, const std::string& to) override;

 private:
  class RecordingFile;
  void Record(const std::string& path, Operation op);
  void RecordFlush(Flush::Kind kind, const std::string& path);
  // Keeps the bytes of `path` as its original, the first time only.
  void KeepOriginal(const std::string& path);
  OsError Wrap(const std::string& path, OsError e, std::unique_ptr<File>* out);

  std::mutex mutex_;
  std::map<std::string, std::vector<Operation>> operations_;
  std::map<std::string, std::string> originals_;
  std::vector<Flush> flushes_;
};

}  // namespace os

/*
 * Wraps each file the target opens in a RecordingFile that logs, under the path it was opened
 * with, every successful write, cut and flush. The layer's own calls log folder flushes and save
 * each path's first contents before the target can change them. One mutex guards the operation
 * lists, the originals and the flush order, and every method holds it only briefly. Replay and
 * TornWrites turn the log back into bytes for a test.
 */
#include "os/recording_file_layer.h"

namespace os {

// Only writes, cuts and flushes are overridden here. The key is the opening path, so a later
// rename leaves the operations under the old name.
class RecordingFileLayer::RecordingFile : public ForwardingFile {
 public:
  RecordingFile(RecordingFileLayer* layer, std::unique_ptr<File> inner, std::string path)
      : ForwardingFile(std::move(inner)), layer_(layer), key_(std::move(path)) {}

  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    // The operation is logged only after the inner call succeeds, so a failed write leaves no
    // trace. The n bytes are copied, so the log does not depend on the caller's buffer.
    OsError e = inner()->WriteAt(offset, buf, n);
    if (e == 0) {
      layer_->Record(key_, Operation{Operation::kWrite, offset,
                                     std::string(static_cast<const char*>(buf), n)});
    }
    return e;
  }

  OsError SetEnd(std::uint64_t size) override {
    OsError e = inner()->SetEnd(size);
    if (e == 0) layer_->Record(key_, Operation{Operation::kSetEnd, size, {}});
    return e;
  }

  OsError Flush() override {
    OsError e = inner()->Flush();
    if (e == 0) {
      // A file flush goes into two logs: the path's operations, where Replay treats it as a
      // barrier, and the layer-wide flush order.
      layer_->Record(key_, Operation{Operation::kFlush, 0, {}});
      layer_->RecordFlush(Flush::kFile, key_);
    }
    return e;
  }

 private:
  RecordingFileLayer* layer_;
  std::string key_;
};

void RecordingFileLayer::Record(const std::string& path, Operation op) {
  std::lock_guard<std::mutex> hold(mutex_);
  operations_[path].push_back(std::move(op));
}

void RecordingFileLayer::RecordFlush(Flush::Kind kind, const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  flushes_.push_back({kind, path});
}

std::vector<RecordingFileLayer::Flush> RecordingFileLayer::Flushes() {
  std::lock_guard<std::mutex> hold(mutex_);
  return flushes_;
}

void RecordingFileLayer::KeepOriginal(const std::string& path) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Checks under the lock, then reads without it, so a slow read does not block other recording.
    // If two threads race on the same path, emplace keeps whichever bytes arrive first and drops
    // the others.
    if (originals_.count(path) != 0) return;
  }
  std::string bytes;
  std::unique_ptr<File> file;
  if (target()->Open(path, Access::kRead, Share::kDenyNone, &file) == 0) {
    std::uint64_t size = 0;
    if (file->Size(&size) == 0) {
      bytes.resize(static_cast<std::size_t>(size));
      std::size_t got = 0;
      // A file that cannot be opened or sized leaves an empty original. A failed read also leaves
      // it empty. A short read keeps only the bytes got: a size of 20 with 12 read keeps 12.
      if (file->ReadAt(0, bytes.data(), bytes.size(), &got) != 0) got = 0;
      bytes.resize(got);
    }
  }
  std::lock_guard<std::mutex> hold(mutex_);
  originals_.emplace(path, std::move(bytes));
}

OsError RecordingFileLayer::Wrap(const std::string& path, OsError e, std::unique_ptr<File>* out) {
  // On success, *out is replaced by a wrapper that owns the target's file. On failure, *out stays
  // as the target left it.
  if (e == 0) *out = std::make_unique<RecordingFile>(this, std::move(*out), path);
  return e;
}

OsError RecordingFileLayer::Open(const std::string& path, Access access, Share share,
                                 std::unique_ptr<File>* out) {
  KeepOriginal(path);
  return Wrap(path, target()->Open(path, access, share, out), out);
}

OsError RecordingFileLayer::CreateOrEmpty(const std::string& path, Share share,
                                          std::unique_ptr<File>* out) {
  KeepOriginal(path);
  // Whether the name is new must be asked before the create. Only a create that made its file
  // flushed the folder.
  const bool made = !target()->Exists(path);
  OsError e = target()->CreateOrEmpty(path, share, out);
  // The emptying is logged as a cut to size 0, even for a new file, so a replay from the original
  // reproduces it.
  if (e == 0) Record(path, Operation{Operation::kSetEnd, 0, {}});
  if (e == 0 && made) RecordFlush(Flush::kFolder, path);
  return Wrap(path, e, out);
}

OsError RecordingFileLayer::CreateOrOpen(const std::string& path, Access access, Share share,
                                         std::unique_ptr<File>* out) {
  KeepOriginal(path);
  const bool made = !target()->Exists(path);
  OsError e = target()->CreateOrOpen(path, access, share, out);
  if (e == 0 && made) RecordFlush(Flush::kFolder, path);
  return Wrap(path, e, out);
}

OsError RecordingFileLayer::Remove(const std::string& path) {
  OsError e = target()->Remove(path);
  if (e == 0) RecordFlush(Flush::kFolder, path);
  return e;
}

OsError RecordingFileLayer::Rename(const std::string& from, const std::string& to) {
  OsError e = target()->Rename(from, to);
  if (e == 0) {
    // A rename changes two names, so two folder flushes are logged, the destination's first.
    RecordFlush(Flush::kFolder, to);
    RecordFlush(Flush::kFolder, from);
  }
  return e;
}

OsError RecordingFileLayer::Copy(const std::string& from, const std::string& to) {
  OsError e = target()->Copy(from, to);
  if (e == 0) {
    // Only the new name changed, so the source is not logged.
    RecordFlush(Flush::kFile, to);
    RecordFlush(Flush::kFolder, to);
  }
  return e;
}

OsError RecordingFileLayer::Replace(const std::string& from, const std::string& to) {
  OsError e = target()->Replace(from, to);
  if (e == 0) {
    RecordFlush(Flush::kFolder, to);
    RecordFlush(Flush::kFolder, from);
  }
  return e;
}

std::vector<RecordingFileLayer::Operation> RecordingFileLayer::Operations(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = operations_.find(path);
  return it == operations_.end() ? std::vector<Operation>{} : it->second;
}

std::string RecordingFileLayer::Original(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = originals_.find(path);
  return it == originals_.end() ? std::string() : it->second;
}

OsError RecordingFileLayer::Replay(const std::string& path, std::size_t k, File* onto) {
  // Works on a copy taken under the lock, so writes to onto run without holding the mutex. A k
  // beyond the count is clamped: k of 9 with 7 operations replays all 7.
  std::vector<Operation> ops = Operations(path);
  if (k > ops.size()) k = ops.size();
  for (std::size_t i = 0; i < k; ++i) {
    const Operation& op = ops[i];
    OsError e = 0;
    switch (op.kind) {
      case Operation::kWrite:
        e = onto->WriteAt(op.offset, op.bytes.data(), op.bytes.size());
        break;
      case Operation::kSetEnd:
        e = onto->SetEnd(op.offset);
        break;
      case Operation::kFlush:
        break;
    }
    if (e != 0) return e;
  }
  return 0;
}

std::vector<RecordingFileLayer::Operation> RecordingFileLayer::TornWrites(const Operation& write,
                                                                          std::size_t grain) {
  std::vector<Operation> torn;
  if (write.kind != Operation::kWrite || grain == 0) return torn;
  const std::size_t size = write.bytes.size();
  // For "abcdefghij" at offset 100 with a grain of 4, the cuts are 4 and 8. That gives the
  // prefixes "abcd" and "abcdefgh" at 100, then the suffixes "efghij" at 104 and "ij" at 108. A
  // grain of 10 or more gives no cut.
  for (std::size_t cut = grain; cut < size; cut += grain) {
    torn.push_back({Operation::kWrite, write.offset, write.bytes.substr(0, cut)});
  }
  for (std::size_t cut = grain; cut < size; cut += grain) {
    torn.push_back({Operation::kWrite, write.offset + cut, write.bytes.substr(cut)});
  }
  return torn;
}

void RecordingFileLayer::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  operations_.clear();
  originals_.clear();
  flushes_.clear();
}

}  // namespace os

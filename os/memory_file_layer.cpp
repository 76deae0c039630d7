/*
 * Serves files as shared Nodes in a map keyed by path, each with its bytes, an id and the list of
 * its current opens. OpenNode checks a new open's access and share against every listed opener
 * before adding it, and each MemoryFile removes its own entry when destroyed. Remove, Rename and
 * Copy therefore refuse while any open exists. Byte-range locks go through a separate LockTable
 * with its own mutex, keyed by the node's id and owned per MemoryFile.
 */
#include "os/memory_file_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "os/error_numbers.h"
#include "os/share_rule.h"

namespace os {

// Shared between the path map and every open, so an open keeps its bytes after Replace takes its
// path away.
struct MemoryFileLayer::Node {
  std::string bytes;
  FileId id;
  std::vector<Opener> openers;
};

class MemoryFileLayer::MemoryFile : public File {
 public:
  MemoryFile(MemoryFileLayer* layer, std::shared_ptr<Node> node, Access access, std::string path)
      : layer_(layer), node_(std::move(node)), access_(access), path_(std::move(path)) {}

  // Takes the layer mutex and then the lock table's mutex, never both at once, dropping this
  // open's share entry and every range it held.
  ~MemoryFile() override {
    {
      std::lock_guard<std::mutex> hold(layer_->mutex_);
      std::erase_if(node_->openers, [this](const Opener& o) { return o.file == this; });
    }
    std::lock_guard<std::mutex> hold(layer_->locks_.mutex());
    layer_->locks_.EraseOwner(node_->id, this);
  }

  OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (!AccessReads(access_)) return kErrAccessDenied;
    std::lock_guard<std::mutex> hold(layer_->mutex_);
    const std::string& bytes = node_->bytes;
    // Reading at or past the end gives 0 bytes and success; a read of 5 bytes at offset 3 of a
    // 5-byte file returns 2.
    if (offset >= bytes.size()) return 0;
    *got = std::min<std::size_t>(n, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buf, bytes.data() + offset, *got);
    return 0;
  }

  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (!AccessWrites(access_)) return kErrAccessDenied;
    // A zero-length write is checked as one byte, so its offset must still be lockable; passing
    // also keeps offset + n below from overflowing.
    if (!IsLockableRange(offset, n == 0 ? 1 : n)) return kErrGeneric;
    std::lock_guard<std::mutex> hold(layer_->mutex_);
    std::string& bytes = node_->bytes;
    // Writing past the end fills the gap with zero bytes: 2 bytes at offset 6 of a 4-byte file
    // leave bytes 4 and 5 zero and the size 8.
    if (bytes.size() < offset + n) bytes.resize(static_cast<std::size_t>(offset + n), '\0');
    if (n != 0) std::memcpy(bytes.data() + offset, buf, n);
    return 0;
  }

  OsError Size(std::uint64_t* size) override {
    std::lock_guard<std::mutex> hold(layer_->mutex_);
    *size = node_->bytes.size();
    return 0;
  }

  OsError SetEnd(std::uint64_t size) override {
    if (!AccessWrites(access_)) return kErrAccessDenied;
    std::lock_guard<std::mutex> hold(layer_->mutex_);
    node_->bytes.resize(static_cast<std::size_t>(size), '\0');
    return 0;
  }

  OsError Flush() override { return 0; }
  FileId Id() const override { return node_->id; }
  Access access() const override { return access_; }
  const std::string& path() const override { return path_; }

  LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
    if (!IsLockableRange(offset, length)) return LockResult::kError;
    std::lock_guard<std::mutex> hold(layer_->locks_.mutex());
    // Any overlap conflicts, even one this same open holds, since the table keeps each range apart
    // rather than merging an owner's ranges.
    if (layer_->locks_.FindOverlap(node_->id, offset, length) != nullptr)
      return LockResult::kConflict;
    layer_->locks_.Insert(node_->id, this, offset, length);
    return LockResult::kLocked;
  }

  OsError Unlock(std::uint64_t offset, std::uint64_t length) override {
    std::lock_guard<std::mutex> hold(layer_->locks_.mutex());
    return layer_->locks_.Erase(node_->id, this, offset, length) ? 0 : kErrNotLocked;
  }

  LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) override {
    LockHolder holder;
    if (!IsLockableRange(offset, length)) return holder;
    std::lock_guard<std::mutex> hold(layer_->locks_.mutex());
    if (const LockTable::Range* r = layer_->locks_.FindOverlap(node_->id, offset, length)) {
      // Only the first overlapping range found is reported.
      holder.kind = r->owner == this ? LockHolder::kThisOpen : LockHolder::kOtherOpenInProcess;
    }
    return holder;
  }

 private:
  MemoryFileLayer* layer_;
  std::shared_ptr<Node> node_;
  Access access_;
  std::string path_;
};

std::shared_ptr<MemoryFileLayer::Node> MemoryFileLayer::NewNode() {
  auto node = std::make_shared<Node>();
  // Device 0 with an inode from a counter that only grows, so no two nodes of this layer share an
  // id, even after one is removed.
  node->id = FileId{0, next_inode_++};
  return node;
}

OsError MemoryFileLayer::OpenNode(const std::string& path, Access access, Share share, bool create,
                                  bool empty, std::unique_ptr<File>* out) {
  out->reset();
  if (path.empty()) return kErrFileNotFound;
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) {
    if (!create) return kErrFileNotFound;
    // A node just made has no openers, so the share check below passes for it.
    it = files_.emplace(path, NewNode()).first;
  }
  Node& node = *it->second;
  // Emptying needs the file to itself, exactly as taking the exclusive share.
  const Access check_access = empty ? Access::kReadWrite : access;
  const Share check_share = empty ? Share::kDenyAll : share;
  for (const Opener& o : node.openers) {
    if (ShareConflicts(o.access, o.share, check_access, check_share)) return kErrSharingViolation;
  }
  // Bytes are cleared only after the check passes, so a refused CreateOrEmpty leaves the file
  // intact.
  if (empty) node.bytes.clear();
  auto file = std::make_unique<MemoryFile>(this, it->second, access, path);
  // The pointer recorded here is what the MemoryFile destructor matches to remove this entry.
  node.openers.push_back(Opener{file.get(), access, share});
  *out = std::move(file);
  return 0;
}

OsError MemoryFileLayer::Open(const std::string& path, Access access, Share share,
                              std::unique_ptr<File>* out) {
  return OpenNode(path, access, share, false, false, out);
}

OsError MemoryFileLayer::CreateOrEmpty(const std::string& path, Share share,
                                       std::unique_ptr<File>* out) {
  return OpenNode(path, Access::kReadWrite, share, true, true, out);
}

OsError MemoryFileLayer::CreateOrOpen(const std::string& path, Access access, Share share,
                                      std::unique_ptr<File>* out) {
  return OpenNode(path, access, share, true, false, out);
}

OsError MemoryFileLayer::Remove(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return kErrFileNotFound;
  // Any open, whatever its share, blocks removal.
  if (!it->second->openers.empty()) return kErrSharingViolation;
  files_.erase(it);
  return 0;
}

OsError MemoryFileLayer::Rename(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(from);
  if (it == files_.end() || to.empty()) return kErrFileNotFound;
  if (!it->second->openers.empty()) return kErrSharingViolation;
  // An existing target makes Rename fail rather than be overwritten.
  if (files_.count(to) != 0) return kErrAlreadyExists;
  auto node = it->second;
  files_.erase(it);
  files_.emplace(to, std::move(node));
  return 0;
}

OsError MemoryFileLayer::Copy(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(from);
  if (it == files_.end() || to.empty()) return kErrFileNotFound;
  if (!it->second->openers.empty()) return kErrSharingViolation;
  if (files_.count(to) != 0) return kErrAlreadyExists;
  // The copy gets a fresh node and id with no openers; only the bytes are copied.
  auto node = NewNode();
  node->bytes = it->second->bytes;
  files_.emplace(to, std::move(node));
  return 0;
}

OsError MemoryFileLayer::Replace(const std::string& from, const std::string& to) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(from);
  if (it == files_.end() || to.empty()) return kErrFileNotFound;
  // Replace checks for opens on neither path and overwrites an existing target.
  auto node = it->second;
  files_.erase(it);
  files_[to] = std::move(node);  // an open of the old `to` keeps its own bytes
  return 0;
}

bool MemoryFileLayer::Exists(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  return files_.count(path) != 0;
}

OsError MemoryFileLayer::Identify(const std::string& path, FileId* out) {
  std::lock_guard<std::mutex> hold(mutex_);
  *out = FileId{};
  auto it = files_.find(path);
  if (it == files_.end()) return kErrFileNotFound;
  *out = it->second->id;
  return 0;
}

void MemoryFileLayer::SetContents(const std::string& path, std::string bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto& node = files_[path];
  // A new node gets a fresh id; an existing one keeps its id and opens, which then read the new
  // bytes.
  if (!node) node = NewNode();
  node->bytes = std::move(bytes);
}

bool MemoryFileLayer::GetContents(const std::string& path, std::string* bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return false;
  *bytes = it->second->bytes;
  return true;
}

}  // namespace os

#pragma once
// One open of the real Linux layer (posix_file_layer.h) on one descriptor:
// reads, writes, byte-range locks and the shared view of the file's head.
// Its close gives up the locks and share of this open only; what it keeps
// for a later open of the file is told at ~PosixFile.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

#include "os/file_layer.h"

namespace os {

FileId IdOf(const struct stat& st);
FileVersion VersionOf(const struct stat& st);

// Closes a descriptor unless released.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

class PosixFile : public File {
 public:
  PosixFile(int fd, bool writable_fd, Access access, std::string path, FileId id,
            std::timespec granted_change)
      : fd_(fd),
        writable_fd_(writable_fd),
        access_(access),
        path_(std::move(path)),
        id_(id),
        granted_change_(granted_change) {}

  ~PosixFile() override;
  OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override;
  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;

  // One pwritev per kPiecesPerCall pieces (and after a short write, from
  // where it stopped), instead of a copy that joins them. The vector lives
  // on the stack, and procedures may run on small stacks: a kilobyte.
  OsError WriteGatherAt(std::uint64_t offset, std::span<const WritePiece> pieces) override;
  OsError Size(std::uint64_t* size) override;
  OsError SetEnd(std::uint64_t size) override;

  // The bytes and the length that reads depend on, not the times: what a
  // flush barrier promises, at about half the cost of fsync on ext4.
  OsError Flush() override;
  FileId Id() const override { return id_; }

  bool Version(FileVersion* out) override;
  bool VersionAtOpen(FileVersion* out) override;
  // `st`: the file's status taken once the open held its share.
  void SetVersionAtOpen(const struct stat& st);
  Access access() const override { return access_; }
  const std::string& path() const override { return path_; }

  LockResult Lock(std::uint64_t offset, std::uint64_t length) override;
  OsError Unlock(std::uint64_t offset, std::uint64_t length) override;

  // Maps the first page once, at the first call. Only a file at least n
  // bytes long is mapped: a look within its size never faults, and the
  // engine's own cuts never shorten a file that others hold open to less
  // than the head they look at.
  // A file still too short is asked again at the next call.
  const std::uint8_t* SharedHead(std::size_t n) override;
  bool SharedHeadAtHand(std::size_t n) const override;

  // Takes over the view an earlier open of this file kept, when the file
  // is `size` bytes long now and this open may have a view.
  void TakeKeptHead(std::uint64_t size);
  LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) override;

 private:
  void MapHead();

  int SetLock(short type, std::uint64_t offset, std::uint64_t length);
  LockResult LockExclusive(std::uint64_t offset, std::uint64_t length);

  // A read-only descriptor cannot hold a write lock: it takes a read lock
  // and then makes sure no other open holds any lock on the range. Two such
  // racing opens may both see Conflict, never both Locked.
  LockResult LockReadOnly(std::uint64_t offset, std::uint64_t length);

  // The shared view of the head reaches this far at most.
  static constexpr std::size_t kHeadViewBytes = 512;
  int fd_;
  bool writable_fd_;
  Access access_;
  std::string path_;
  FileId id_;
  void* head_ = nullptr;  // the shared view of the first page, once mapped
  std::size_t head_bytes_ = 0;
  bool head_refused_ = false;     // no view on this file system or for this open
  bool head_keepable_ = false;    // the view holds no open of this one's
  std::timespec granted_change_;  // IdleDescriptor::granted_change
  FileVersion version_at_open_;
  bool version_at_open_known_ = false;
};

}  // namespace os

#include "os/posix_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>

#include "os/error_numbers.h"
#include "os/idle_descriptors.h"
#include "os/kept_heads.h"
#include "os/lock_table.h"
#include "os/share_rule.h"

namespace os {
namespace {

OsError FromErrno(const std::string& path) { return ErrorNumberFromErrno(errno, path); }

bool FitsOffset(std::uint64_t offset) { return IsLockableRange(offset, 1); }

// Filesystems whose files a shared mapping shows exactly as every process
// of this machine writes them; on network filesystems a mapping may lag
// behind another machine's writes, which only locks bring in.
bool MapsCoherently(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// Releases every lock and share byte an open holds, in one call.
bool ReleaseEveryLock(int fd) {
  struct flock fl = {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // to the end of every offset
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

struct flock MakeFlock(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  return fl;
}

}  // namespace

FileId IdOf(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileVersion VersionOf(const struct stat& st) {
  FileVersion v;
  v.change_seconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
  v.change_nanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
  v.size = static_cast<std::uint64_t>(st.st_size);
  return v;
}

PosixFile::~PosixFile() {
  // The view holds no descriptor and only ever reads (kept_heads.h), so
  // it may stay for the next open of the file, whatever this open's access.
  if (head_ != nullptr && head_keepable_) {
    KeptHeads::Process().Keep(id_, head_, head_bytes_);
  } else if (head_ != nullptr) {
    ::munmap(head_, head_bytes_);
  }
  // A descriptor open for writing stays open, idle, for the next open of
  // the path; it gives up this open's locks and share as a close would
  // (those of this open only).
  bool idle = false;
  {
    LockTable& table = LockTable::ProcessTable();
    std::lock_guard<std::mutex> hold(table.mutex());
    idle = writable_fd_ && ReleaseEveryLock(fd_);
    if (!idle) ::close(fd_);
    table.EraseOwner(id_, this);
  }
  if (idle) IdleDescriptors::Process().Keep(path_, {fd_, id_, granted_change_});
}

OsError PosixFile::ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  if (!AccessReads(access_)) return kErrAccessDenied;
  char* p = static_cast<char*>(buf);
  while (*got < n) {
    if (!FitsOffset(offset + *got)) return kErrGeneric;
    ssize_t r = ::pread(fd_, p + *got, n - *got, static_cast<off_t>(offset + *got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(path_);
    }
    if (r == 0) break;  // end of file
    *got += static_cast<std::size_t>(r);
  }
  return 0;
}

OsError PosixFile::WriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  if (!AccessWrites(access_)) return kErrAccessDenied;
  const char* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    if (!FitsOffset(offset + done)) return kErrGeneric;
    ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(path_);
    }
    if (r == 0) return kErrDiskFull;  // no progress: nothing more fits
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

// One pwritev per kPiecesPerCall pieces (and after a short write, from
// where it stopped), instead of a copy that joins them. The vector lives
// on the stack, and procedures may run on small stacks: a kilobyte.
OsError PosixFile::WriteGatherAt(std::uint64_t offset, std::span<const WritePiece> pieces) {
  if (!AccessWrites(access_)) return kErrAccessDenied;
  constexpr std::size_t kPiecesPerCall = std::min(IOV_MAX, 64);
  iovec vec[kPiecesPerCall];
  std::size_t next = 0;  // the first piece not yet written whole
  std::size_t skip = 0;  // the bytes of it written already
  std::uint64_t at = offset;
  while (next < pieces.size()) {
    if (!FitsOffset(at)) return kErrGeneric;
    std::size_t count = 0;
    for (std::size_t i = next; i < pieces.size() && count < kPiecesPerCall; ++i) {
      const std::size_t from = i == next ? skip : 0;
      if (pieces[i].size == from) continue;
      vec[count].iov_base = const_cast<char*>(static_cast<const char*>(pieces[i].data) + from);
      vec[count].iov_len = pieces[i].size - from;
      ++count;
    }
    if (count == 0) break;
    const ssize_t r = ::pwritev(fd_, vec, static_cast<int>(count), static_cast<off_t>(at));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(path_);
    }
    if (r == 0) return kErrDiskFull;  // no progress: nothing more fits
    at += static_cast<std::uint64_t>(r);
    auto left = static_cast<std::size_t>(r);
    while (next < pieces.size() && left >= pieces[next].size - skip) {
      left -= pieces[next].size - skip;
      ++next;
      skip = 0;
    }
    skip += left;  // within the piece `next` now
  }
  return 0;
}

OsError PosixFile::Size(std::uint64_t* size) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return FromErrno(path_);
  *size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

OsError PosixFile::SetEnd(std::uint64_t size) {
  if (!AccessWrites(access_)) return kErrAccessDenied;
  if (!FitsOffset(size)) return kErrGeneric;
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return FromErrno(path_);
  }
  return 0;
}

// The bytes and the length that reads depend on, not the times: what a
// flush barrier promises, at about half the cost of fsync on ext4.
OsError PosixFile::Flush() {
  while (::fdatasync(fd_) != 0) {
    if (errno != EINTR) return FromErrno(path_);
  }
  return 0;
}

bool PosixFile::Version(FileVersion* out) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  *out = VersionOf(st);
  return true;
}

bool PosixFile::VersionAtOpen(FileVersion* out) {
  if (!version_at_open_known_) return Version(out);
  *out = version_at_open_;
  return true;
}

// `st`: the file's status taken once the open held its share.
void PosixFile::SetVersionAtOpen(const struct stat& st) {
  version_at_open_ = VersionOf(st);
  version_at_open_known_ = true;
}

LockResult PosixFile::Lock(std::uint64_t offset, std::uint64_t length) {
  if (!IsLockableRange(offset, length)) return LockResult::kError;
  LockTable& table = LockTable::ProcessTable();
  std::lock_guard<std::mutex> hold(table.mutex());
  if (table.FindOverlap(id_, offset, length) != nullptr) return LockResult::kConflict;
  LockResult result = writable_fd_ ? LockExclusive(offset, length) : LockReadOnly(offset, length);
  if (result == LockResult::kLocked) table.Insert(id_, this, offset, length);
  return result;
}

OsError PosixFile::Unlock(std::uint64_t offset, std::uint64_t length) {
  LockTable& table = LockTable::ProcessTable();
  std::lock_guard<std::mutex> hold(table.mutex());
  if (!table.Erase(id_, this, offset, length)) return kErrNotLocked;
  // The table holds no other range of this open that overlaps, so this
  // drops exactly the one lock.
  if (SetLock(F_UNLCK, offset, length) != 0) return FromErrno(path_);
  return 0;
}

// Maps the first page once, at the first call. Only a file at least n
// bytes long is mapped: a look within its size never faults, and the
// engine's own cuts never shorten a file that others hold open to less
// than the head they look at.
// A file still too short is asked again at the next call.
const std::uint8_t* PosixFile::SharedHead(std::size_t n) {
  if (n > kHeadViewBytes) return nullptr;
  if (head_ == nullptr && !head_refused_) MapHead();
  return static_cast<const std::uint8_t*>(head_);
}

bool PosixFile::SharedHeadAtHand(std::size_t n) const {
  return n <= kHeadViewBytes && head_ != nullptr;
}

// Takes over the view an earlier open of this file kept, when the file
// is `size` bytes long now and this open may have a view.
void PosixFile::TakeKeptHead(std::uint64_t size) {
  if (!AccessReads(access_) || size < kHeadViewBytes) return;
  head_ = KeptHeads::Process().Take(id_, &head_bytes_);
  head_keepable_ = head_ != nullptr;
}

LockHolder PosixFile::QueryLock(std::uint64_t offset, std::uint64_t length) {
  LockHolder holder;
  if (!IsLockableRange(offset, length)) return holder;
  LockTable& table = LockTable::ProcessTable();
  std::lock_guard<std::mutex> hold(table.mutex());
  if (const LockTable::Range* r = table.FindOverlap(id_, offset, length)) {
    holder.kind = r->owner == this ? LockHolder::kThisOpen : LockHolder::kOtherOpenInProcess;
    holder.pid = static_cast<long>(::getpid());
    return holder;
  }
  struct flock fl = MakeFlock(F_WRLCK, offset, length);
  if (::fcntl(fd_, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK) {
    holder.kind = LockHolder::kOtherProcess;
    holder.pid = fl.l_pid > 0 ? static_cast<long>(fl.l_pid) : 0;  // OFD locks name no pid
  }
  return holder;
}

void PosixFile::MapHead() {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0 || static_cast<std::uint64_t>(page) < kHeadViewBytes || !AccessReads(access_) ||
      !MapsCoherently(fd_)) {
    head_refused_ = true;
    return;
  }
  std::uint64_t size = 0;
  if (Size(&size) != 0 || size < kHeadViewBytes) return;
  // A mapping holds on to the open it was made from, and with it that
  // open's locks and share. The view is made from an open of its own,
  // which holds none, so that it may outlive this open; without one it
  // goes when this open closes.
  const int own =
      ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  void* view = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED,
                      own >= 0 ? own : fd_, 0);
  if (own >= 0) ::close(own);
  if (view == MAP_FAILED) {
    head_refused_ = true;
    return;
  }
  head_ = view;
  head_bytes_ = static_cast<std::size_t>(page);
  head_keepable_ = own >= 0;
}

int PosixFile::SetLock(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl = MakeFlock(type, offset, length);
  for (;;) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

LockResult PosixFile::LockExclusive(std::uint64_t offset, std::uint64_t length) {
  int err = SetLock(F_WRLCK, offset, length);
  if (err == 0) return LockResult::kLocked;
  return (err == EAGAIN || err == EACCES) ? LockResult::kConflict : LockResult::kError;
}

// A read-only descriptor cannot hold a write lock: it takes a read lock
// and then makes sure no other open holds any lock on the range. Two such
// racing opens may both see Conflict, never both Locked.
LockResult PosixFile::LockReadOnly(std::uint64_t offset, std::uint64_t length) {
  int err = SetLock(F_RDLCK, offset, length);
  if (err != 0)
    return (err == EAGAIN || err == EACCES) ? LockResult::kConflict : LockResult::kError;
  struct flock fl = MakeFlock(F_WRLCK, offset, length);
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK) {
    SetLock(F_UNLCK, offset, length);
    return LockResult::kConflict;
  }
  return LockResult::kLocked;
}

}  // namespace os

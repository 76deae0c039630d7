#include "os/posix_file_layer.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>  // renameat2
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "os/error_numbers.h"
#include "os/idle_descriptors.h"
#include "os/kept_heads.h"
#include "os/lock_table.h"
#include "os/share_lock.h"
#include "os/share_rule.h"

namespace os {
namespace {

// A path that keeps naming another file between our open and our check is
// given up after this many tries.
constexpr int kMaxOpenAttempts = 16;

OsError FromErrno(const std::string& path) { return ErrorNumberFromErrno(errno, path); }

bool IsPermissionError(int err) { return err == EACCES || err == EPERM || err == EROFS; }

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

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes a change to the entries of the folder that holds `path` durable.
OsError SyncFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno(folder);
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  int err = rc == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder; their entries are as durable as
  // they get.
  if (err == EINVAL || err == EROFS) err = 0;
  return ErrorNumberFromErrno(err, path);
}

// Whether `path` still names the file open as `st`; *now: its status.
bool PathNames(const std::string& path, const struct stat& st, struct stat* now) {
  return ::stat(path.c_str(), now) == 0 && now->st_dev == st.st_dev && now->st_ino == st.st_ino;
}
bool PathNames(const std::string& path, const struct stat& st) {
  struct stat now;
  return PathNames(path, st, &now);
}

FileVersion VersionOf(const struct stat& st) {
  FileVersion v;
  v.change_seconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
  v.change_nanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
  v.size = static_cast<std::uint64_t>(st.st_size);
  return v;
}

// Opens an existing file for the checks of remove, rename and copy:
// read/write when allowed (so the gate is exclusive), else read-only.
OsError OpenForCheck(const std::string& path, int* fd, bool* writable, struct stat* st) {
  *writable = true;
  *fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (*fd < 0 && IsPermissionError(errno)) {
    *writable = false;
    *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (*fd < 0) return FromErrno(path);
  if (::fstat(*fd, st) != 0) {
    OsError e = FromErrno(path);
    ::close(*fd);
    return e;
  }
  if (!S_ISREG(st->st_mode)) {
    ::close(*fd);
    return kErrAccessDenied;
  }
  return 0;
}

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

FileId IdOf(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Lets go of what closed opens keep of the file `id` (its view, its idle
// descriptor), so that a file removed or replaced is not kept on the disk.
void DropKept(const FileId& id) {
  KeptHeads::Process().Drop(id);
  IdleDescriptors::Process().Drop(id);
}

// Drops what is kept of the file `path` names now, before it is replaced.
void DropKept(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) DropKept(IdOf(st));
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

  ~PosixFile() override {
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

  OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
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

  OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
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
  OsError WriteGatherAt(std::uint64_t offset, std::span<const WritePiece> pieces) override {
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

  OsError Size(std::uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return FromErrno(path_);
    *size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  OsError SetEnd(std::uint64_t size) override {
    if (!AccessWrites(access_)) return kErrAccessDenied;
    if (!FitsOffset(size)) return kErrGeneric;
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) return FromErrno(path_);
    }
    return 0;
  }

  // The bytes and the length that reads depend on, not the times: what a
  // flush barrier promises, at about half the cost of fsync on ext4.
  OsError Flush() override {
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) return FromErrno(path_);
    }
    return 0;
  }

  FileId Id() const override { return id_; }

  bool Version(FileVersion* out) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    *out = VersionOf(st);
    return true;
  }
  bool VersionAtOpen(FileVersion* out) override {
    if (!version_at_open_known_) return Version(out);
    *out = version_at_open_;
    return true;
  }
  // `st`: the file's status taken once the open held its share.
  void SetVersionAtOpen(const struct stat& st) {
    version_at_open_ = VersionOf(st);
    version_at_open_known_ = true;
  }
  Access access() const override { return access_; }
  const std::string& path() const override { return path_; }

  LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
    if (!IsLockableRange(offset, length)) return LockResult::kError;
    LockTable& table = LockTable::ProcessTable();
    std::lock_guard<std::mutex> hold(table.mutex());
    if (table.FindOverlap(id_, offset, length) != nullptr) return LockResult::kConflict;
    LockResult result = writable_fd_ ? LockExclusive(offset, length) : LockReadOnly(offset, length);
    if (result == LockResult::kLocked) table.Insert(id_, this, offset, length);
    return result;
  }

  OsError Unlock(std::uint64_t offset, std::uint64_t length) override {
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
  const std::uint8_t* SharedHead(std::size_t n) override {
    if (n > kHeadViewBytes) return nullptr;
    if (head_ == nullptr && !head_refused_) MapHead();
    return static_cast<const std::uint8_t*>(head_);
  }

  bool SharedHeadAtHand(std::size_t n) const override {
    return n <= kHeadViewBytes && head_ != nullptr;
  }

  // Takes over the view an earlier open of this file kept, when the file
  // is `size` bytes long now and this open may have a view.
  void TakeKeptHead(std::uint64_t size) {
    if (!AccessReads(access_) || size < kHeadViewBytes) return;
    head_ = KeptHeads::Process().Take(id_, &head_bytes_);
    head_keepable_ = head_ != nullptr;
  }

  LockHolder QueryLock(std::uint64_t offset, std::uint64_t length) override {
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

 private:
  static bool FitsOffset(std::uint64_t offset) { return IsLockableRange(offset, 1); }

  void MapHead() {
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

  static struct flock MakeFlock(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    return fl;
  }

  int SetLock(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock fl = MakeFlock(type, offset, length);
    for (;;) {
      if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return 0;
      if (errno != EINTR) return errno;
    }
  }

  LockResult LockExclusive(std::uint64_t offset, std::uint64_t length) {
    int err = SetLock(F_WRLCK, offset, length);
    if (err == 0) return LockResult::kLocked;
    return (err == EAGAIN || err == EACCES) ? LockResult::kConflict : LockResult::kError;
  }

  // A read-only descriptor cannot hold a write lock: it takes a read lock
  // and then makes sure no other open holds any lock on the range. Two such
  // racing opens may both see Conflict, never both Locked.
  LockResult LockReadOnly(std::uint64_t offset, std::uint64_t length) {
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

bool SameTime(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file an idle descriptor is open on, whose status is `now`,
// still grants reading and writing: unchanged since its open was granted
// (a change of its mode, owner, ACL or flags changes its change time), or
// the system says so now. *granted: the change time the grant holds for.
bool StillGranted(const std::string& path, const IdleDescriptor& idle, const struct stat& now,
                  std::timespec* granted) {
  if (SameTime(now.st_ctim, idle.granted_change)) {
    *granted = idle.granted_change;
    return true;
  }
  *granted = now.st_ctim;
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// Opens the existing file `path` on the descriptor a closed open of it left
// idle, with the checks of a new open: the share is taken and checked
// against every other open by the gate's rule, and after that the path
// must still name the descriptor's file (not removed, renamed over or
// replaced meanwhile) and grant reading and writing. (A remove or rename
// through the layer checks for other opens under the gate, so once the
// share is held none passes.) True when that decided the open: *result is
// 0 with *out set, or kErrSharingViolation (the descriptor is kept again).
// False when no descriptor serves: the file is opened anew.
bool OpenIdle(const std::string& path, Access access, Share share, std::unique_ptr<File>* out,
              OsError* result) {
  const IdleDescriptor idle = IdleDescriptors::Process().Take(path);
  if (idle.fd < 0) return false;
  const OsError taken = TakeShareBesideGate(idle.fd, access, share);
  struct stat now;
  const bool same = (taken == 0 || taken == kErrSharingViolation) &&
                    ::stat(path.c_str(), &now) == 0 && IdOf(now) == idle.id;
  std::timespec granted{};
  if (!same || !StillGranted(path, idle, now, &granted)) {
    ::close(idle.fd);  // with the share it may hold
    return false;
  }
  if (taken == kErrSharingViolation) {
    IdleDescriptors::Process().Keep(path, idle);
    *result = taken;
    return true;
  }
  auto file = std::make_unique<PosixFile>(idle.fd, true, access, path, idle.id, granted);
  file->SetVersionAtOpen(now);
  file->TakeKeptHead(static_cast<std::uint64_t>(now.st_size));
  *out = std::move(file);
  *result = 0;
  return true;
}

// (kCreateForReplace: kCreateOrEmpty whose new name is left for the
// Replace that follows to make durable.)
enum class Disposition { kExisting, kCreateOrOpen, kCreateOrEmpty, kCreateForReplace };

OsError OpenFile(const std::string& path, Access access, Share share, Disposition disposition,
                 std::unique_ptr<File>* out) {
  out->reset();
  if (path.empty()) return kErrFileNotFound;
  const bool sync_new = disposition != Disposition::kCreateForReplace;
  if (!sync_new) disposition = Disposition::kCreateOrEmpty;
  const bool may_create = disposition != Disposition::kExisting;
  if (!may_create) {
    OsError result = 0;
    if (OpenIdle(path, access, share, out, &result)) return result;
  }
  // Only regular files are ever opened: a FIFO, device or folder is refused
  // before it is touched, and the open itself cannot block (a FIFO swapped in
  // meanwhile) or take a terminal; the fstat below decides.
  constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
    struct stat before;
    const bool seen_before = ::stat(path.c_str(), &before) == 0;
    if (seen_before && !S_ISREG(before.st_mode)) return kErrAccessDenied;
    bool created = false;
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno == ENOENT && may_create) {
      fd = ::open(path.c_str(), O_RDWR | kOpenFlags | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // created by someone else meanwhile
      if (fd < 0) return FromErrno(path);
      created = true;
    }
    // A file we may only read still opens for reading; its locks then work
    // as LockReadOnly below and share_lock.h describe for such descriptors.
    if (fd < 0 && (IsPermissionError(errno) || errno == ETXTBSY) && access == Access::kRead &&
        disposition != Disposition::kCreateOrEmpty) {
      writable = false;
      fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    }
    if (fd < 0) return FromErrno(path);
    UniqueFd guard(fd);
    struct stat st, now;
    if (::fstat(fd, &st) != 0) return FromErrno(path);
    if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
    // The open set no status flag but O_NONBLOCK (the others it took are
    // not status flags), so clearing them all clears just that one.
    if (::fcntl(fd, F_SETFL, 0) != 0) return FromErrno(path);

    {
      ShareGate gate(fd, writable);
      if (gate.status() != 0) return gate.status();
      // Create-or-empty takes the whole file for itself before it cuts, so
      // a file another opener holds is never emptied.
      const bool empty = disposition == Disposition::kCreateOrEmpty;
      OsError e =
          TakeShare(fd, empty ? Access::kReadWrite : access, empty ? Share::kDenyAll : share);
      if (e != 0) return e;
      if (!PathNames(path, st, &now)) continue;  // removed or replaced meanwhile: try again
      if (empty) {
        while (::ftruncate(fd, 0) != 0) {
          if (errno != EINTR) return FromErrno(path);
        }
      }
    }
    if (disposition == Disposition::kCreateOrEmpty) {
      NarrowShare(fd, Share::kDenyAll, share);
      access = Access::kReadWrite;
    }
    if (created && sync_new) {
      OsError e = SyncFolder(path);
      if (e != 0) return e;
    }
    // The status seen before the open is the one it was granted under,
    // when it is the same file's (a change made meanwhile shows later as a
    // change time other than this one).
    const std::timespec granted =
        seen_before && IdOf(before) == IdOf(st) ? before.st_ctim : std::timespec{};
    auto file =
        std::make_unique<PosixFile>(guard.release(), writable, access, path, IdOf(st), granted);
    // Emptied or made here, the file is shorter than any view.
    if (!created && disposition != Disposition::kCreateOrEmpty) {
      file->SetVersionAtOpen(now);
      file->TakeKeptHead(static_cast<std::uint64_t>(st.st_size));
    }
    *out = std::move(file);
    return 0;
  }
  return kErrGeneric;
}

// Runs `change` on `path` while no other open holds it and no new open can
// take it: the check and the change happen under the share gate.
template <typename Change>
OsError WhileNotOpen(const std::string& path, Change change) {
  if (path.empty()) return kErrFileNotFound;
  for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
    int fd;
    bool writable;
    struct stat st;
    OsError e = OpenForCheck(path, &fd, &writable, &st);
    if (e != 0) return e;
    UniqueFd guard(fd);
    ShareGate gate(fd, writable);
    if (gate.status() != 0) return gate.status();
    e = CheckNoOtherOpen(fd);
    if (e != 0) return e;
    if (!PathNames(path, st)) continue;
    return change(fd, st);
  }
  return kErrGeneric;
}

}  // namespace

OsError PosixFileLayer::Open(const std::string& path, Access access, Share share,
                             std::unique_ptr<File>* out) {
  return OpenFile(path, access, share, Disposition::kExisting, out);
}

OsError PosixFileLayer::CreateOrEmpty(const std::string& path, Share share,
                                      std::unique_ptr<File>* out) {
  return OpenFile(path, Access::kReadWrite, share, Disposition::kCreateOrEmpty, out);
}

OsError PosixFileLayer::CreateForReplace(const std::string& path, Share share,
                                         std::unique_ptr<File>* out) {
  return OpenFile(path, Access::kReadWrite, share, Disposition::kCreateForReplace, out);
}

OsError PosixFileLayer::CreateOrOpen(const std::string& path, Access access, Share share,
                                     std::unique_ptr<File>* out) {
  return OpenFile(path, access, share, Disposition::kCreateOrOpen, out);
}

OsError PosixFileLayer::Remove(const std::string& path) {
  OsError e = WhileNotOpen(path, [&](int, const struct stat& st) -> OsError {
    DropKept(IdOf(st));
    if (::unlink(path.c_str()) != 0) return FromErrno(path);
    return 0;
  });
  return e != 0 ? e : SyncFolder(path);
}

OsError PosixFileLayer::Rename(const std::string& from, const std::string& to) {
  if (to.empty()) return kErrFileNotFound;
  OsError e = WhileNotOpen(from, [&](int, const struct stat& st) -> OsError {
    DropKept(IdOf(st));  // the name it was kept under goes
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return FromErrno(to);
    // A file system without no-replace renames: a hard link never replaces.
    if (::link(from.c_str(), to.c_str()) != 0) return FromErrno(to);
    if (::unlink(from.c_str()) != 0) return FromErrno(from);
    return 0;
  });
  if (e != 0) return e;
  e = SyncFolder(to);
  if (e == 0 && FolderOf(from) != FolderOf(to)) e = SyncFolder(from);
  return e;
}

OsError PosixFileLayer::Copy(const std::string& from, const std::string& to) {
  if (to.empty()) return kErrFileNotFound;
  int source = -1;
  OsError e = WhileNotOpen(from, [&](int fd, const struct stat&) -> OsError {
    // Keep writers out while the bytes are copied; readers may come.
    OsError taken = TakeShare(fd, Access::kRead, Share::kDenyWrite);
    if (taken == 0) source = ::dup(fd);  // the dup shares the open and its locks
    return taken != 0 ? taken : (source < 0 ? FromErrno(from) : 0);
  });
  if (e != 0) return e;
  UniqueFd source_guard(source);
  struct stat st;
  if (::fstat(source, &st) != 0) return FromErrno(from);
  int target = ::open(to.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, st.st_mode & 0777);
  if (target < 0) return FromErrno(to);
  UniqueFd target_guard(target);
  std::vector<char> buffer(1 << 16);
  std::uint64_t offset = 0;
  e = 0;
  for (;;) {
    ssize_t r = ::pread(source, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      e = FromErrno(from);
      break;
    }
    if (r == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(r) && e == 0) {
      ssize_t w = ::pwrite(target, buffer.data() + done, static_cast<std::size_t>(r) - done,
                           static_cast<off_t>(offset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        e = FromErrno(to);
      else if (w == 0)
        e = kErrDiskFull;
      else
        done += static_cast<std::size_t>(w);
    }
    if (e != 0) break;
    offset += static_cast<std::uint64_t>(r);
  }
  while (e == 0 && ::fsync(target) != 0) {
    if (errno != EINTR) e = FromErrno(to);
  }
  if (e != 0) {
    ::unlink(to.c_str());  // no half copy stays behind
    return e;
  }
  return SyncFolder(to);
}

OsError PosixFileLayer::Replace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return kErrFileNotFound;
  DropKept(to);
  if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(from);
  OsError e = SyncFolder(to);
  if (e == 0 && FolderOf(from) != FolderOf(to)) e = SyncFolder(from);
  return e;
}

bool PosixFileLayer::Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

OsError PosixFileLayer::Identify(const std::string& path, FileId* out) {
  *out = FileId{};
  struct stat st;
  if (path.empty()) return kErrFileNotFound;
  if (::stat(path.c_str(), &st) != 0) return FromErrno(path);
  *out = IdOf(st);
  return 0;
}

}  // namespace os

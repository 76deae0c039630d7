#include "os/posix_file_layer.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "os/error_numbers.h"
#include "os/folder_sync.h"
#include "os/idle_descriptors.h"
#include "os/kept_heads.h"
#include "os/posix_file.h"
#include "os/share_lock.h"

namespace os {
namespace {

// A path that keeps naming another file between our open and our check is
// given up after this many tries.
constexpr int kMaxOpenAttempts = 16;

OsError FromErrno(const std::string& path) { return ErrorNumberFromErrno(errno, path); }

bool IsPermissionError(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// Whether `path` still names the file open as `st`; *now: its status.
bool PathNames(const std::string& path, const struct stat& st, struct stat* now) {
  return ::stat(path.c_str(), now) == 0 && now->st_dev == st.st_dev && now->st_ino == st.st_ino;
}
bool PathNames(const std::string& path, const struct stat& st) {
  struct stat now;
  return PathNames(path, st, &now);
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

// Whether `path` is a symbolic link whose target is missing: an open
// finds no file there, yet an exclusive create finds the name taken.
bool IsLinkToNothing(const std::string& path) {
  struct stat link, target;
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         ::stat(path.c_str(), &target) != 0 && errno == ENOENT;
}

// Removes the file an open created when the open then fails, so that a
// failed create leaves nothing behind; only while the path still names
// that file (a file put there meanwhile is someone else's), and not once
// another opener holds it (Keep).
class UnmadeOnFailure {
 public:
  explicit UnmadeOnFailure(std::string path) : path_(std::move(path)) {}
  ~UnmadeOnFailure() {
    if (path_.empty() || !known_) return;
    struct stat now;
    if (::stat(path_.c_str(), &now) == 0 && IdOf(now) == id_) ::unlink(path_.c_str());
  }
  UnmadeOnFailure(const UnmadeOnFailure&) = delete;
  UnmadeOnFailure& operator=(const UnmadeOnFailure&) = delete;
  void SetId(const FileId& id) {
    id_ = id;
    known_ = true;
  }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
  FileId id_;
  bool known_ = false;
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
  // A read opens read-only, whatever share it asks (share_lock.h tells how
  // shares and locks work on such a descriptor): a user's input is never
  // held open for writing, which would keep a program file from running.
  const bool reads_only = access == Access::kRead && disposition != Disposition::kCreateOrEmpty;
  if (!may_create && !reads_only) {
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
    const bool writable = !reads_only;
    const int mode = writable ? O_RDWR : O_RDONLY;
    int fd = ::open(path.c_str(), mode | kOpenFlags);
    if (fd < 0 && errno == ENOENT && may_create) {
      fd = ::open(path.c_str(), mode | kOpenFlags | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno == EEXIST) {
        if (IsLinkToNothing(path)) return kErrLinkToNothing;
        continue;  // created by someone else meanwhile
      }
      if (fd < 0) return FromErrno(path);
      created = true;
    }
    if (fd < 0) return FromErrno(path);
    UniqueFd guard(fd);
    // What this open makes and then cannot hand over goes again.
    UnmadeOnFailure unmade(created ? path : std::string());
    struct stat st, now;
    if (::fstat(fd, &st) != 0) return FromErrno(path);
    if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
    unmade.SetId(IdOf(st));
    // A descriptor kept for writing from an earlier open of this file
    // goes: once this open ends, nothing holds the file.
    if (reads_only) IdleDescriptors::Process().Drop(IdOf(st));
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
      if (e == kErrSharingViolation) unmade.Keep();  // another opener holds it already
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
    unmade.Keep();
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

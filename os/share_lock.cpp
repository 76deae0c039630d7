#include "os/share_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <initializer_list>

#include "os/error_numbers.h"
#include "os/reserved_offsets.h"
#include "os/share_rule.h"

namespace os {
namespace {

int SetOfdLock(int fd, short type, std::uint64_t offset, std::uint64_t length, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Whether another open holds any lock on [offset, offset+length).
int HeldByOther(int fd, std::uint64_t offset, std::uint64_t length, bool* held) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return errno;
  *held = fl.l_type != F_UNLCK;
  return 0;
}

void Release(int fd, std::initializer_list<std::uint64_t> bytes) {
  for (std::uint64_t b : bytes) SetOfdLock(fd, F_UNLCK, b, 1, false);
}

}  // namespace

ShareGate::ShareGate(int fd, bool writable_fd) : fd_(fd) {
  int err = SetOfdLock(fd, writable_fd ? F_WRLCK : F_RDLCK, kShareGateByte, 1, true);
  status_ = ErrorNumberFromErrno(err);
}

ShareGate::~ShareGate() {
  if (status_ == 0) SetOfdLock(fd_, F_UNLCK, kShareGateByte, 1, false);
}

OsError TakeShare(int fd, Access access, Share share) {
  struct Byte {
    bool mine;  // this open takes it
    std::uint64_t at;
  };
  const Byte own[] = {{AccessReads(access), kShareReaderByte},
                      {AccessWrites(access), kShareWriterByte},
                      {ShareDeniesRead(share), kShareDenyReadByte},
                      {ShareDeniesWrite(share), kShareDenyWriteByte}};
  // The bytes another open must not hold: what denies our access, and the
  // accesses we deny.
  const Byte must_be_free[] = {{AccessReads(access), kShareDenyReadByte},
                               {AccessWrites(access), kShareDenyWriteByte},
                               {ShareDeniesRead(share), kShareReaderByte},
                               {ShareDeniesWrite(share), kShareWriterByte}};
  auto release_own = [&] {
    for (const Byte& b : own)
      if (b.mine) Release(fd, {b.at});
  };
  for (const Byte& b : own) {
    if (!b.mine) continue;
    int err = SetOfdLock(fd, F_RDLCK, b.at, 1, false);
    if (err != 0) {
      release_own();
      // Nobody holds a share byte exclusively, but a foreign program might.
      return (err == EAGAIN || err == EACCES) ? kErrSharingViolation : ErrorNumberFromErrno(err);
    }
  }
  for (const Byte& b : must_be_free) {
    if (!b.mine) continue;
    bool held = false;
    int err = HeldByOther(fd, b.at, 1, &held);
    if (err != 0 || held) {
      release_own();
      return err != 0 ? ErrorNumberFromErrno(err) : kErrSharingViolation;
    }
  }
  return 0;
}

OsError NarrowShare(int fd, Share from, Share to) {
  if (ShareDeniesRead(from) && !ShareDeniesRead(to)) Release(fd, {kShareDenyReadByte});
  if (ShareDeniesWrite(from) && !ShareDeniesWrite(to)) Release(fd, {kShareDenyWriteByte});
  return 0;
}

OsError CheckNoOtherOpen(int fd) {
  static_assert(kShareDenyWriteByte == kShareReaderByte + 3);
  bool held = false;
  int err = HeldByOther(fd, kShareReaderByte, 4, &held);
  if (err != 0) return ErrorNumberFromErrno(err);
  return held ? kErrSharingViolation : 0;
}

}  // namespace os

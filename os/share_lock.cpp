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
  static_assert(kShareWriterByte == kShareReaderByte + 1 &&
                kShareDenyReadByte == kShareReaderByte + 2 &&
                kShareDenyWriteByte == kShareReaderByte + 3);
  // The four share bytes as bits from the reader byte on: what this open
  // takes, and what another open must not hold (what denies our access,
  // and the accesses we deny).
  const unsigned reads = AccessReads(access) ? 1 : 0;
  const unsigned writes = AccessWrites(access) ? 1 : 0;
  const unsigned denies_read = ShareDeniesRead(share) ? 1 : 0;
  const unsigned denies_write = ShareDeniesWrite(share) ? 1 : 0;
  const unsigned own = reads | writes << 1 | denies_read << 2 | denies_write << 3;
  const unsigned must_be_free = denies_read | denies_write << 1 | reads << 2 | writes << 3;
  // Adjacent bytes go in one call, as one range.
  auto each_run = [](unsigned bits, const auto& act) {
    for (unsigned at = 0; at < 4;) {
      if ((bits >> at & 1) == 0) {
        ++at;
        continue;
      }
      unsigned end = at;
      while (end < 4 && (bits >> end & 1) != 0) ++end;
      if (const int err = act(kShareReaderByte + at, end - at); err != 0) return err;
      at = end;
    }
    return 0;
  };
  auto release_own = [&] {
    each_run(own, [&](std::uint64_t at, std::uint64_t n) {
      SetOfdLock(fd, F_UNLCK, at, n, false);
      return 0;
    });
  };
  int err = each_run(own, [&](std::uint64_t at, std::uint64_t n) {
    return SetOfdLock(fd, F_RDLCK, at, n, false);
  });
  if (err != 0) {
    release_own();
    // Nobody holds a share byte exclusively, but a foreign program might.
    return (err == EAGAIN || err == EACCES) ? kErrSharingViolation : ErrorNumberFromErrno(err);
  }
  bool held = false;
  err = each_run(must_be_free, [&](std::uint64_t at, std::uint64_t n) {
    const int e = HeldByOther(fd, at, n, &held);
    return e != 0 ? e : (held ? -1 : 0);
  });
  if (err != 0) {
    release_own();
    return held ? kErrSharingViolation : ErrorNumberFromErrno(err);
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

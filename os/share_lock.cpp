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

// The four share bytes of an open as bits from the reader byte on: what
// the open takes, and what another open must not hold (what denies its
// access, and the accesses it denies).
struct ShareBits {
  unsigned own;
  unsigned must_be_free;
};

ShareBits BitsOf(Access access, Share share) {
  static_assert(kShareWriterByte == kShareReaderByte + 1 &&
                kShareDenyReadByte == kShareReaderByte + 2 &&
                kShareDenyWriteByte == kShareReaderByte + 3);
  const unsigned reads = AccessReads(access) ? 1 : 0;
  const unsigned writes = AccessWrites(access) ? 1 : 0;
  const unsigned denies_read = ShareDeniesRead(share) ? 1 : 0;
  const unsigned denies_write = ShareDeniesWrite(share) ? 1 : 0;
  return {reads | writes << 1 | denies_read << 2 | denies_write << 3,
          denies_read | denies_write << 1 | reads << 2 | writes << 3};
}

// Calls act(offset, length) for each run of adjacent bits from bit `from`
// on, so that adjacent bytes go in one call, as one range; stops at the
// first nonzero answer and returns it.
template <typename Act>
int EachRun(unsigned bits, const Act& act, unsigned from = 0) {
  for (unsigned at = from; at < 4;) {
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
}

void ReleaseRuns(int fd, unsigned bits, unsigned from = 0) {
  EachRun(
      bits,
      [&](std::uint64_t at, std::uint64_t n) {
        SetOfdLock(fd, F_UNLCK, at, n, false);
        return 0;
      },
      from);
}

// Whether another open holds a byte of `bits`: 0 with *held set, or errno.
int AnyHeldByOther(int fd, unsigned bits, bool* held) {
  *held = false;
  const int err = EachRun(bits, [&](std::uint64_t at, std::uint64_t n) {
    const int e = HeldByOther(fd, at, n, held);
    return e != 0 ? e : (*held ? -1 : 0);
  });
  return *held ? 0 : err;
}

// The length of the run of `bits` that starts at bit 0.
unsigned FirstRunLength(unsigned bits) {
  unsigned n = 0;
  while (n < 4 && (bits >> n & 1) != 0) ++n;
  return n;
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
  const ShareBits bits = BitsOf(access, share);
  int err = EachRun(bits.own, [&](std::uint64_t at, std::uint64_t n) {
    return SetOfdLock(fd, F_RDLCK, at, n, false);
  });
  if (err != 0) {
    ReleaseRuns(fd, bits.own);
    // Nobody holds a share byte exclusively, but a foreign program might.
    return (err == EAGAIN || err == EACCES) ? kErrSharingViolation : ErrorNumberFromErrno(err);
  }
  bool held = false;
  err = AnyHeldByOther(fd, bits.must_be_free, &held);
  if (held || err != 0) {
    ReleaseRuns(fd, bits.own);
    return held ? kErrSharingViolation : ErrorNumberFromErrno(err);
  }
  return 0;
}

OsError TakeShareBesideGate(int fd, Access access, Share share) {
  static_assert(kShareReaderByte == kShareGateByte + 1);
  const ShareBits bits = BitsOf(access, share);
  const unsigned first = FirstRunLength(bits.own);
  bool held = true;
  // The gate, shared, and the first run of this open's bytes, in one call;
  // refused while a gated open or change holds the gate.
  if (first > 0 && SetOfdLock(fd, F_RDLCK, kShareGateByte, 1 + first, false) == 0) {
    int err = EachRun(
        bits.own,
        [&](std::uint64_t at, std::uint64_t n) { return SetOfdLock(fd, F_RDLCK, at, n, false); },
        first);
    if (err == 0) err = AnyHeldByOther(fd, bits.must_be_free, &held);
    if (err == 0 && !held) {
      SetOfdLock(fd, F_UNLCK, kShareGateByte, 1, false);
      return 0;
    }
    // Another open's bytes, which may be another such open's not yet
    // decided: everything goes, and the gate decides.
    ReleaseRuns(fd, bits.own, first);
    SetOfdLock(fd, F_UNLCK, kShareGateByte, 1 + first, false);
  }
  ShareGate gate(fd, true);
  if (gate.status() != 0) return gate.status();
  return TakeShare(fd, access, share);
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

#pragma once
// Share modes between opens, emulated with open-file-description locks on
// the reserved bytes of reserved_offsets.h. Every open holds a shared (read)
// lock on the byte of each access it has and of each access it denies;
// OFD read locks of many opens coexist, and a lock of another open (of this
// process or another) shows up in F_OFD_GETLK. An open conflicts when one
// of the bytes it must find free ("denies read" for a reader, "has read
// access" for an open that denies read, ...) is held by another open.
//
// Checking and taking are one step: an open takes its bytes and then checks
// the others while it holds the gate byte (alone, or shared with other
// opens that find no conflict; see TakeShareBesideGate). A descriptor opened for writing
// holds the gate exclusively, so nobody takes a share meanwhile. A read-only
// descriptor (a file we may not write) can only hold it shared; because it
// takes before it checks, two such racing opens can both fail, but never
// both succeed.

#include "os/file_layer.h"

namespace os {

// Holds the gate byte of `fd` while it lives; it waits for the gate, which
// others hold only for a few system calls.
class ShareGate {
 public:
  ShareGate(int fd, bool writable_fd);
  ~ShareGate();
  ShareGate(const ShareGate&) = delete;
  ShareGate& operator=(const ShareGate&) = delete;
  // 0, or the error of taking the gate.
  OsError status() const { return status_; }

 private:
  int fd_;
  OsError status_;
};

// Takes the share bytes of an open with `access` and `share` on `fd` and checks
// the rule. Returns 0, `kErrSharingViolation` (32) (nothing is left taken), or
// another error. REQUIRES: a ShareGate on fd is held.
OsError TakeShare(int fd, Access access, Share share);

// As a ShareGate and TakeShare, without waiting on the gate or taking it
// alone unless another open's bytes are met: the gate is taken shared
// together with the first bytes of the share, in one call, which a gated
// open or change refuses, so none of them checks while these bytes are
// undecided. Such opens may meet each other's undecided bytes; a conflict
// met this way is checked again under the gate, so that a sharing
// violation is only ever told by the gate's rule. Returns as TakeShare.
// REQUIRES: no ShareGate on fd is held; fd is open for writing.
OsError TakeShareBesideGate(int fd, Access access, Share share);

// Gives up the bytes that `from` holds beyond `to` (a narrower share never
// conflicts, so nothing is checked). REQUIRES: `to` denies no more than `from`.
OsError NarrowShare(int fd, Share from, Share to);

// `kErrSharingViolation` (32) when any other open holds the file; else 0.
// REQUIRES: a ShareGate on fd is held.
OsError CheckNoOtherOpen(int fd);

}  // namespace os

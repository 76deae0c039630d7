#pragma once
// The Windows sharing rule in one place: a new open conflicts with an open
// that already exists when the existing open's share denies the new access,
// or the new share denies the existing open's access.

#include "os/file_layer.h"

namespace os {

constexpr bool AccessReads(Access a) { return a != Access::kWrite; }
constexpr bool AccessWrites(Access a) { return a != Access::kRead; }
constexpr bool ShareDeniesRead(Share s) { return s == Share::kDenyAll; }
constexpr bool ShareDeniesWrite(Share s) { return s != Share::kDenyNone; }

constexpr bool ShareConflicts(Access held_access, Share held_share, Access new_access,
                              Share new_share) {
  return (AccessReads(new_access) && ShareDeniesRead(held_share)) ||
         (AccessWrites(new_access) && ShareDeniesWrite(held_share)) ||
         (AccessReads(held_access) && ShareDeniesRead(new_share)) ||
         (AccessWrites(held_access) && ShareDeniesWrite(new_share));
}

}  // namespace os

/*
 * DropInto sets this thread's recycle_ while it releases its pointer, so a snapshot destroyed at
 * that moment moves its bytes into *into.
 */
#include "os/profile_snapshot.h"

namespace os {

thread_local std::string* ProfileSnapshot::recycle_ = nullptr;

ProfileSnapshot::~ProfileSnapshot() {
  if (recycle_ != nullptr) *recycle_ = std::move(bytes_);
}

void ProfileSnapshot::DropInto(std::shared_ptr<const ProfileSnapshot> copy, std::string* into) {
  recycle_ = into;
  copy.reset();
  recycle_ = nullptr;
}

}  // namespace os

/*
 * Keeps at most kKept idle descriptors in a vector guarded by a mutex, oldest first. Take finds
 * them by path and Keep and Drop by file id. Any descriptor a call must close is picked out under
 * the mutex and closed only after the mutex is released.
 */
#include "os/idle_descriptors.h"

#include <unistd.h>

namespace os {

IdleDescriptors& IdleDescriptors::Process() {
  static IdleDescriptors* idle = new IdleDescriptors;  // never destroyed: files may close at exit
  return *idle;
}

void IdleDescriptors::Keep(const std::string& path, const IdleDescriptor& d) {
  // Room for two descriptors to close: the earlier one of the same file, and the oldest when the
  // table is full.
  int closing[2] = {-1, -1};
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->d.id != d.id) continue;
      closing[0] = it->d.fd;
      kept_.erase(it);
      break;
    }
    if (kept_.size() == kKept) {
      closing[1] = kept_.front().d.fd;
      kept_.erase(kept_.begin());
    }
    kept_.push_back({path, d});
  }
  for (int fd : closing) {
    if (fd >= 0) ::close(fd);
  }
}

IdleDescriptor IdleDescriptors::Take(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The newest first: an older one of the same path names a file the path
  // named before.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (it->path != path) continue;
    const IdleDescriptor d = it->d;
    // std::next(it).base() is the forward iterator to the element `it` points at, which erase
    // needs.
    kept_.erase(std::next(it).base());
    return d;
  }
  return {};
}

void IdleDescriptors::Drop(const FileId& id) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->d.id != id) continue;
      fd = it->d.fd;
      kept_.erase(it);
      break;
    }
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace os

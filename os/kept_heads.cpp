/*
 * Keeps at most kKept head views in a vector guarded by a mutex, oldest first. There is at most
 * one entry per file id, because Keep drops the earlier one before adding.
 */
#include "os/kept_heads.h"

#include <sys/mman.h>

namespace os {

KeptHeads& KeptHeads::Process() {
  static KeptHeads* heads = new KeptHeads;  // never destroyed: files may close at exit
  return *heads;
}

void KeptHeads::Keep(const FileId& id, void* view, std::size_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Dropping a match also makes room, so the eviction below runs only for a file not kept yet.
  DropLocked(id);
  if (kept_.size() == kKept) {
    ::munmap(kept_.front().view, kept_.front().bytes);
    kept_.erase(kept_.begin());
  }
  kept_.push_back({id, view, bytes});
}

void* KeptHeads::Take(const FileId& id, std::size_t* bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->id != id) continue;
    void* view = it->view;
    *bytes = it->bytes;
    kept_.erase(it);
    return view;
  }
  return nullptr;
}

void KeptHeads::Drop(const FileId& id) {
  std::lock_guard<std::mutex> hold(mutex_);
  DropLocked(id);
}

// The caller holds mutex_; unmaps and erases the one matching view.
void KeptHeads::DropLocked(const FileId& id) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->id != id) continue;
    ::munmap(it->view, it->bytes);
    kept_.erase(it);
    return;
  }
}

}  // namespace os

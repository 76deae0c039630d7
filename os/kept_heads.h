#pragma once
// The head views of files closed lately, so that the next open of the same
// file takes its view over instead of mapping the head again: a mapping
// and the first look at it cost more than the few reads of a short open.
// A kept view was made from an open of its own that holds no lock or
// share, so it keeps no closed open's locks. It keeps its file's inode
// alive, so a file id found here names the same file, and the view shows
// the head as it is now. It is looked at
// again only after an open found the file at least as long as the view,
// as a new view would require. At most kKept views stay, the oldest
// unmapped first; removing or replacing the file through the file layer
// unmaps its view at once, so that no removed file is kept on the disk.
// REQUIRES: nothing; every call is safe from several threads at once.

#include <cstddef>
#include <mutex>
#include <vector>

#include "os/file_layer.h"

namespace os {

class KeptHeads {
 public:
  static KeptHeads& Process();

  KeptHeads() = default;
  KeptHeads(const KeptHeads&) = delete;
  KeptHeads& operator=(const KeptHeads&) = delete;

  // Keeps the view (`bytes` long) of the file `id`, now this table's;
  // unmaps a view kept before for the same file, and the oldest one when
  // kKept are kept.
  void Keep(const FileId& id, void* view, std::size_t bytes);
  // The view kept for `id`, now the caller's; null when there is none.
  void* Take(const FileId& id, std::size_t* bytes);
  // Unmaps the view kept for `id`, if any.
  void Drop(const FileId& id);

  static constexpr std::size_t kKept = 4;

 private:
  struct Kept {
    FileId id;
    void* view;
    std::size_t bytes;
  };
  void DropLocked(const FileId& id);

  std::mutex mutex_;
  std::vector<Kept> kept_;
};

}  // namespace os

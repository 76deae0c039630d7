#pragma once
// Descriptors of files closed lately, kept open without any lock or share,
// so that the next open of the same path takes one over instead of opening
// the file again: an open, its checks and the status calls around it cost
// several system calls, which are dear where the system runs virtualised.
//
// Only opens that may write leave their descriptor here: those of the
// program's own data and settings files. An open for reading is read-only
// and closes its descriptor; it also drops the one kept for its file, so
// that a file the program wrote and then reads (an export imported again)
// is held by nothing once that read ends, and never for writing by a
// user's input.
//
// A kept descriptor holds no byte of the share or lock areas, so no open of
// this process or another sees it and nothing is refused because of it. It
// only keeps its file's inode alive (as a kept head view does) until it is
// taken, pushed out by newer ones (at most kKept stay, the oldest closed
// first), or dropped when the file is removed or replaced through the
// layer. The taker decides whether it may serve (posix_file_layer.cpp):
// the path must still name the same file, and the open's share is taken
// and checked as for any open.
// REQUIRES: nothing; every call is safe from several threads at once.

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "os/file_layer.h"

namespace os {

struct IdleDescriptor {
  int fd = -1;  // open for reading and writing; -1 for none
  FileId id;
  // The file's status change time when the open that made the descriptor
  // was granted; {0, 0} when not known. While the file's change time is
  // still this one, its permissions are those the open was granted.
  std::timespec granted_change{};
};

class IdleDescriptors {
 public:
  static IdleDescriptors& Process();

  IdleDescriptors() = default;
  IdleDescriptors(const IdleDescriptors&) = delete;
  IdleDescriptors& operator=(const IdleDescriptors&) = delete;

  // Keeps `d` as the last closed open of `path`. REQUIRES: d.fd holds no
  // lock. Closes a descriptor kept before for the same file, and the
  // oldest one when kKept are kept.
  void Keep(const std::string& path, const IdleDescriptor& d);
  // The descriptor kept for `path`, now the caller's; fd -1 when none is.
  IdleDescriptor Take(const std::string& path);
  // Closes the descriptor kept for the file `id`, if any.
  void Drop(const FileId& id);

  static constexpr std::size_t kKept = 8;

 private:
  struct Kept {
    std::string path;
    IdleDescriptor d;
  };
  std::mutex mutex_;
  std::vector<Kept> kept_;  // oldest first
};

}  // namespace os

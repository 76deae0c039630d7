#include "os/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/error_numbers.h"

namespace os {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

OsError SyncFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno, folder);
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  int err = rc == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a folder; their entries are as durable as
  // they get.
  if (err == EINVAL || err == EROFS) err = 0;
  return ErrorNumberFromErrno(err, path);
}

}  // namespace os

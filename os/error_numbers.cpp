#include "os/error_numbers.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace os {
namespace {

// Whether the folder that would hold `path` exists. A name without a folder
// part lives in the current folder, which exists.
bool ParentFolderExists(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return true;
  std::string folder(path.substr(0, slash));
  if (folder.empty()) return true;  // the root
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int ErrorNumberFromErrno(int err, std::string_view path) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return (!path.empty() && !ParentFolderExists(path)) ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR:
    case ELOOP:  // a loop of symbolic links: the path leads nowhere
    case ENXIO:  // a device file whose device is gone
    case ENODEV:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    // The file is there but in use or in a state that refuses the call.
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
    case EDEADLK:
    case EXDEV:
    case EMLINK:
    case ENOTEMPTY:
      return kErrAccessDenied;
    case ENOMEM:
    case ENOLCK:  // the system's lock table is full
      return kErrNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file cannot grow any further
      return kErrDiskFull;
    case EEXIST:
      return kErrAlreadyExists;
    case ENAMETOOLONG:
      return kErrFilenameTooLong;
    default:
      return kErrGeneric;
  }
}

}  // namespace os

#pragma once
// The real Linux file layer (FileLayer::Default()). Descriptors are
// close-on-exec. An open for reading is read-only, whatever share it asks,
// and keeps no descriptor of its file once it ends (only a view of an LGR
// file's head, which holds none: kept_heads.h); an open that may write is
// read/write, because write locks need it, and its descriptor is kept
// idle for the next open of the file (idle_descriptors.h). The open's own
// access decides what the layer lets through (a write through a read open
// gives `kErrAccessDenied` (5), a read through a write-only open gives
// `kErrAccessDenied` (5), as on Windows).
//
// A create that fails after it made its file removes the file again; one
// whose name is a symbolic link to a missing file answers
// `kErrLinkToNothing`.
//
// Byte-range locks are open-file-description locks, so closing one open
// never drops another open's locks; an in-process table (lock_table.h)
// makes two opens of this process conflict as two stations do. Share modes
// are emulated on reserved bytes (share_lock.h).
//
// Locks and share modes are advisory: our programs honour them, other
// programs are not held back.

#include "os/file_layer.h"

namespace os {

class PosixFileLayer : public FileLayer {
 public:
  PosixFileLayer() = default;

  OsError Open(const std::string& path, Access access, Share share,
               std::unique_ptr<File>* out) override;
  OsError CreateOrEmpty(const std::string& path, Share share, std::unique_ptr<File>* out) override;
  OsError CreateForReplace(const std::string& path, Share share,
                           std::unique_ptr<File>* out) override;
  OsError CreateOrOpen(const std::string& path, Access access, Share share,
                       std::unique_ptr<File>* out) override;
  OsError Remove(const std::string& path) override;
  OsError Rename(const std::string& from, const std::string& to) override;
  OsError Copy(const std::string& from, const std::string& to) override;
  OsError Replace(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  OsError Identify(const std::string& path, FileId* out) override;
};

}  // namespace os

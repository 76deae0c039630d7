#pragma once
// The operating-system side of one open text file: open, create, size and
// the lock on byte 0, all through the replaceable file layer of `os`.
//
// Every call stores its Windows-style error number (0 on success) in error()
// and returns it. A sharing violation at open is answered as `ErrAccessDenied`
// (5), which is how the text-file driver reports it. REQUIRES: one thread at a
// time per handle.

#include <cstdint>
#include <memory>
#include <string>

#include "os/file_layer.h"

namespace text {

// Access and share of an OPEN mode word: access from the low two bits
// (bit 1 read/write, else bit 0 write, else read); 0x10, 0x20 and 0x30 deny
// all, 0x40 or no sharing bit deny none.
os::Access AccessOfMode(std::uint32_t mode);
os::Share ShareOfMode(std::uint32_t mode);

class TextFileHandle {
 public:
  // `layer` is not owned; null means os::CurrentFileLayer() at each call.
  explicit TextFileHandle(os::FileLayer* layer = nullptr) : layer_(layer) {}
  TextFileHandle(const TextFileHandle&) = delete;
  TextFileHandle& operator=(const TextFileHandle&) = delete;
  ~TextFileHandle() = default;

  // Opens an existing file with the access and share of `mode`. Closes any
  // earlier open first. Failure: the system's error (`ErrFileNotFound` (2)
  // missing file, `ErrPathNotFound` (3) missing folder, `ErrAccessDenied` (5)
  // sharing conflict); the handle stays closed.
  int Open(const std::string& path, std::uint32_t mode);
  // Creates the file, or empties an existing one that nobody else holds, and
  // closes it again. Failure: the system's error (`ErrAccessDenied` (5) when
  // held).
  int Create(const std::string& path);
  // The file's length; 0 without an open file.
  int Size(std::uint64_t* size);
  // Byte 0, never waiting. LockByte0 answers `os::kErrSharingViolation` (32)
  // when another open holds it.
  int LockByte0();
  int UnlockByte0();
  void Close();

  bool is_open() const { return file_ != nullptr; }
  // The open file, or null. Owned by the handle.
  os::File* file() const { return file_.get(); }
  std::uint32_t mode() const { return mode_; }
  int error() const { return error_; }
  int set_error(int error) { return error_ = error; }
  os::FileLayer* layer() const;

 private:
  os::FileLayer* layer_;
  std::unique_ptr<os::File> file_;
  std::uint32_t mode_ = 0;
  int error_ = 0;
};

}  // namespace text

/*
 * Maps a text-file mode word to file-layer access and sharing, and wraps one os::File held in a
 * unique_ptr. Open replaces any earlier file, Create makes or empties a file without keeping it
 * open, Size reports the length, and LockByte0 and UnlockByte0 lock the first byte. Each method
 * records its result through set_error.
 */
#include "drivers/text/text_file_handle.h"

#include "os/error_numbers.h"

namespace text {

namespace {

int SharingAsDenied(int error) {
  // Sharing violations from Open and Create are answered as access denied, while LockByte0 keeps
  // kErrSharingViolation.
  return error == os::kErrSharingViolation ? os::kErrAccessDenied : error;
}

}  // namespace

os::Access AccessOfMode(std::uint32_t mode) {
  if (mode & 2) return os::Access::kReadWrite;
  if (mode & 1) return os::Access::kWrite;
  return os::Access::kRead;
}

os::Share ShareOfMode(std::uint32_t mode) {
  // Either of the bits 0x10 and 0x20 denies all, so 0x40 alone, or no sharing bit, denies nothing.
  if (mode & 0x30) return os::Share::kDenyAll;
  return os::Share::kDenyNone;
}

os::FileLayer* TextFileHandle::layer() const {
  return layer_ != nullptr ? layer_ : os::CurrentFileLayer();
}

int TextFileHandle::Open(const std::string& path, std::uint32_t mode) {
  // Closing first means a failed open leaves the handle closed rather than holding the earlier
  // file.
  Close();
  std::unique_ptr<os::File> file;
  int error = layer()->Open(path, AccessOfMode(mode), ShareOfMode(mode), &file);
  if (error != 0) return set_error(SharingAsDenied(error));
  file_ = std::move(file);
  mode_ = mode;
  return set_error(0);
}

int TextFileHandle::Create(const std::string& path) {
  std::unique_ptr<os::File> file;
  int error = layer()->CreateOrEmpty(path, os::Share::kDenyAll, &file);
  return set_error(SharingAsDenied(error));  // `file` closes here
}

int TextFileHandle::Size(std::uint64_t* size) {
  *size = 0;
  if (!file_) return set_error(0);
  return set_error(file_->Size(size));
}

int TextFileHandle::LockByte0() {
  if (!file_) return set_error(os::kErrAccessDenied);
  // One byte at offset 0 is locked. A conflict answers 32, and any other failure answers 5.
  switch (file_->Lock(0, 1)) {
    case os::LockResult::kLocked:
      return set_error(0);
    case os::LockResult::kConflict:
      return set_error(os::kErrSharingViolation);
    case os::LockResult::kError:
      break;
  }
  return set_error(os::kErrAccessDenied);
}

int TextFileHandle::UnlockByte0() {
  if (!file_) return set_error(os::kErrAccessDenied);
  return set_error(file_->Unlock(0, 1));
}

void TextFileHandle::Close() {
  file_.reset();
  mode_ = 0;
}

}  // namespace text

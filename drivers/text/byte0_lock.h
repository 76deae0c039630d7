#pragma once
// The lock on byte 0 of a text file, which serialises the writers of a
// file that several stations share. It nests: a LOCK and the writes made
// under it count up and down on one lock of the file.
// REQUIRES: one thread at a time per lock.

#include <cstdint>

#include "drivers/text/text_file_handle.h"

namespace text {

class Byte0Lock {
 public:
  // Takes byte 0 when it is not held yet, else counts one more holder. Returns
  // 0, `os::kErrSharingViolation` (32) when another open holds the byte, or the
  // system's error.
  int Lock(TextFileHandle& handle);
  // Counts one holder less and lets byte 0 go with the last one. Returns 0
  // or the system's error; unlocking an unlocked lock does nothing.
  int Unlock(TextFileHandle& handle);
  // The file was closed, which dropped the lock with it.
  void Forget() { count_ = 0; }

  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace text

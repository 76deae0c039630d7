/*
 * Counts nested holders of byte 0. Only the first Lock takes the byte, and only the last Unlock
 * releases it.
 */
#include "drivers/text/byte0_lock.h"

namespace text {

int Byte0Lock::Lock(TextFileHandle& handle) {
  if (count_ == 0) {
    if (int error = handle.LockByte0(); error != 0) return error;
  }
  ++count_;
  return 0;
}

int Byte0Lock::Unlock(TextFileHandle& handle) {
  if (count_ == 0) return 0;
  if (--count_ > 0) return 0;
  return handle.UnlockByte0();
}

}  // namespace text

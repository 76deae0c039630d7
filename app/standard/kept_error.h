#pragma once
// The kept error: an error saved when a transaction fails, so that it
// survives the ROLLBACK and reaches the next standard warning, which shows
// it once and clears it. It lives with the thread (a ThreadContext slot on
// a procedure thread), not in a shared global: nothing yields between
// keeping an error and showing it, but another thread must never see it.

#include <cstdint>
#include <string>

namespace sitlog {

struct KeptError {
  std::int32_t SaveErrorCode = 0;  // 0: nothing kept
  std::string SaveError;           // the error's message
  // The driver's own error (`kDriverOwnError`, 90): its code text and message.
  std::string SaveFileErrorCodeText;
  std::string SaveFileError;
  // The driver's own code as a number (0 when its text is not a number).
  std::int32_t SaveFileErrorCode() const;
};

// The calling thread's kept error. Never null.
KeptError& ThisThreadKeptError();

// Keeps the calling thread's current record-access error (code, message,
// the driver's own code text and message). The caller rolls its
// transaction back afterwards; that is not done here.
void KeepCurrentError();
// Forgets the kept error.
void ClearKeptError();

}  // namespace sitlog

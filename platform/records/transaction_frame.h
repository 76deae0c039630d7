#pragma once
// The transaction frame: LOGOUT over a list of files with a lock timeout,
// then COMMIT or ROLLBACK.
//
// The frame sends its steps (LOCK with a time limit, LOGOUT, COMMIT,
// ROLLBACK, UNLOCK) through the dispatch function, each only to the listed
// files that the driver enlisted for that step (di::TransactionFiles); a
// file that is not open is not enlisted and gets nothing. Steps go in the
// order the files were listed.
//
// One frame at a time per process. It belongs to the thread that began it:
// COMMIT and ROLLBACK of another thread leave it alone, and a frame still
// open when its thread ends is rolled back before the thread's files close,
// so that no other thread waits on its files for ever.
//
// Failures travel as the statements' do: the code is posted (di::ErrorCode,
// the error file, the driver's own error) and also returned; 0 is success.
//
// REQUIRES: the caller holds the run baton (checked in debug builds when a
// runtime exists).

#include <array>
#include <cstdint>
#include <span>

#include "platform/records/thread_files.h"

namespace records {

// LOGOUT(seconds, files...): begins a frame.
// - A frame already active (of any thread) answers 56 and changes nothing.
// - LOCK(seconds) to every listed file; when one fails, the files locked so
//   far are unlocked, the frame ends and that error is answered.
// - Then LOGOUT to every listed file; when one fails, ROLLBACK and then
//   UNLOCK go to all of them, the frame ends and that error is answered.
// A file listed twice is taken once.
std::int32_t LogoutFiles(std::intptr_t seconds, std::span<const FileRef> files);

template <class... Files>
std::int32_t Logout(std::intptr_t seconds, Files&&... files) {
  static_assert(sizeof...(Files) > 0, "a frame lists its files");
  const std::array<FileRef, sizeof...(Files)> refs{FileRef(files)...};
  return LogoutFiles(seconds, refs);
}

// COMMIT: ends the calling thread's frame keeping its changes. COMMIT goes
// to each file (the driver may commit the whole set at the first); at the
// first failure the rest are not committed and ROLLBACK goes to every file,
// since a file left inside LOGOUT could be neither unlocked nor closed.
// Then UNLOCK to every file. Answers the first error of any step.
// Without a frame of the calling thread: nothing is sent, answers 0.
std::int32_t Commit();

// ROLLBACK: ends the calling thread's frame undoing its changes: ROLLBACK,
// then UNLOCK, to every file. Answers the first error.
// Without a frame of the calling thread: nothing is sent, answers 0.
std::int32_t Rollback();

// Whether a frame is active in the process. Thread-safe.
bool TransactionFrameActive();

}  // namespace records

#include "platform/records/transaction_frame.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/thread_context.h"

namespace records {
namespace {

// The process's one frame. The owner alone changes `files` and ends the
// frame; the mutex only keeps other threads' questions consistent, and is
// never held across a step (a timed LOCK gives the baton up while it waits).
struct Frame {
  std::mutex mutex;
  bool active = false;
  std::thread::id owner;
  std::vector<di::FileBlock*> files;  // in listing order, each once
};

Frame& TheFrame() {
  static Frame* frame = new Frame;  // used at thread exit
  return *frame;
}

// The files of the calling thread's frame; false when it has none.
bool OwnFrameFiles(std::vector<di::FileBlock*>* files) {
  Frame& frame = TheFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  if (!frame.active || frame.owner != std::this_thread::get_id()) return false;
  *files = frame.files;
  return true;
}

void EndFrame() {
  Frame& frame = TheFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  frame.active = false;
  frame.owner = {};
  frame.files.clear();
}

// Keeps the first failure of a series of steps, with everything the
// driver posted for it, so that the later steps cannot overwrite it.
class FirstError {
 public:
  void Note() {
    if (code_ == 0 && di::ErrorCode() != 0) {
      code_ = di::ErrorCode();
      state_ = di::ThisThreadRecordAccess().error;
    }
  }
  bool failed() const { return code_ != 0; }
  // Posts the kept error again (or clears the error) and answers its code.
  std::int32_t Post() const {
    if (code_ == 0) {
      di::ClearError();
    } else {
      di::ThisThreadRecordAccess().error = state_;
    }
    return code_;
  }

 private:
  std::int32_t code_ = 0;
  di::ErrorState state_;
};

bool TakesPart(const di::FileBlock* block, std::uint32_t step) {
  return (di::TransactionSteps(block) & step) != 0;
}

// Sends one step to `block` when it takes part in it; answers whether it
// failed (the error stays posted).
bool SendStep(std::int32_t code, std::uint32_t step, di::FileBlock* block,
              std::intptr_t seconds = 0) {
  if (!TakesPart(block, step)) return false;
  di::ClearError();
  if (code == di::OpLockTimed) {
    Dispatch(code, block, seconds);
  } else {
    Dispatch(code, block);
  }
  return di::ErrorCode() != 0;
}

// Sends a step to every file, noting the first failure and going on.
void SendToAll(std::int32_t code, std::uint32_t step, const std::vector<di::FileBlock*>& files,
               FirstError* error) {
  for (di::FileBlock* block : files) {
    if (SendStep(code, step, block)) error->Note();
  }
}

// ROLLBACK then UNLOCK to every file, and the frame ends.
std::int32_t UndoAndEnd(const std::vector<di::FileBlock*>& files, FirstError error) {
  SendToAll(di::OpRollback, di::StepRollback, files, &error);
  SendToAll(di::OpUnlock, di::StepUnlock, files, &error);
  EndFrame();
  return error.Post();
}

// Rolls back the frame of its thread when the thread ends. It is made after
// the thread's file instances, so it goes before they are closed: a file
// still inside LOGOUT could not be closed.
struct FrameOwnerGuard {
  FrameOwnerGuard() = default;
  FrameOwnerGuard(const FrameOwnerGuard&) = delete;
  FrameOwnerGuard& operator=(const FrameOwnerGuard&) = delete;
  ~FrameOwnerGuard() {
    std::vector<di::FileBlock*> files;
    if (OwnFrameFiles(&files)) UndoAndEnd(files, FirstError());
  }
};

void EnsureOwnerGuard() {
  ThisThreadFiles();  // exists before the guard, so it is destroyed after it
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) {
    ctx->Slot<FrameOwnerGuard>();
    return;
  }
  thread_local FrameOwnerGuard guard;
  static_cast<void>(guard);
}

}  // namespace

std::int32_t LogoutFiles(std::intptr_t seconds, std::span<const FileRef> refs) {
  runtime::AssertBatonHeld();
  di::ClearError();
  std::vector<di::FileBlock*> files;
  for (const FileRef& ref : refs) {
    di::FileBlock* block = &ref.Resolve().block();
    if (std::find(files.begin(), files.end(), block) == files.end()) files.push_back(block);
  }
  {
    Frame& frame = TheFrame();
    std::lock_guard<std::mutex> lock(frame.mutex);
    if (frame.active) {
      di::SetErrorFile(nullptr);
      di::SetErrorCode(di::ErrLogoutAlreadyActive);
      return di::ErrLogoutAlreadyActive;
    }
    // Taken before the first LOCK, whose waits let other threads run.
    frame.active = true;
    frame.owner = std::this_thread::get_id();
    frame.files = files;
  }
  EnsureOwnerGuard();

  std::vector<di::FileBlock*> locked;
  for (di::FileBlock* block : files) {
    if (SendStep(di::OpLockTimed, di::StepLock, block, seconds)) {
      FirstError error;
      error.Note();
      SendToAll(di::OpUnlock, di::StepUnlock, locked, &error);
      EndFrame();
      return error.Post();
    }
    if (TakesPart(block, di::StepLock)) locked.push_back(block);
  }
  for (di::FileBlock* block : files) {
    if (SendStep(di::OpLogout, di::StepLogout, block)) {
      FirstError error;
      error.Note();
      return UndoAndEnd(files, error);
    }
  }
  di::ClearError();
  return 0;
}

std::int32_t Commit() {
  runtime::AssertBatonHeld();
  di::ClearError();
  std::vector<di::FileBlock*> files;
  if (!OwnFrameFiles(&files)) return 0;
  FirstError error;
  for (di::FileBlock* block : files) {
    if (SendStep(di::OpCommit, di::StepCommit, block)) {
      error.Note();
      break;
    }
  }
  if (error.failed()) return UndoAndEnd(files, error);
  SendToAll(di::OpUnlock, di::StepUnlock, files, &error);
  EndFrame();
  return error.Post();
}

std::int32_t Rollback() {
  runtime::AssertBatonHeld();
  di::ClearError();
  std::vector<di::FileBlock*> files;
  if (!OwnFrameFiles(&files)) return 0;
  return UndoAndEnd(files, FirstError());
}

bool TransactionFrameActive() {
  Frame& frame = TheFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  return frame.active;
}

}  // namespace records

#include "platform/records/thread_files.h"

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/thread_context.h"

namespace records {

ThreadFiles::~ThreadFiles() {
  for (auto it = instances_.rbegin(); it != instances_.rend(); ++it) {
    FileInstance& file = **it;
    if (file.is_open()) Dispatch(di::OpClose, &file.block());
  }
  while (!instances_.empty()) instances_.pop_back();
}

FileInstance& ThreadFiles::For(const FileDecl& decl) {
  DI_CHECK(decl.threaded());
  if (FileInstance* found = Find(decl)) return *found;
  instances_.push_back(decl.NewInstance());
  return *instances_.back();
}

FileInstance* ThreadFiles::Find(const FileDecl& decl) {
  for (auto& instance : instances_) {
    if (&instance->decl() == &decl) return instance.get();
  }
  return nullptr;
}

ThreadFiles& ThisThreadFiles() {
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) return ctx->Slot<ThreadFiles>();
  // The record-access state must outlive this thread's instances, whose
  // CLOSEs use it at thread exit: thread_locals go in reverse order of
  // construction, so make sure it exists first.
  di::ThisThreadRecordAccess();
  thread_local ThreadFiles files;
  return files;
}

FileInstance& FileRef::Resolve() const {
  if (owned_ != nullptr) return *owned_;
  return ThisThreadFiles().For(*decl_);
}

}  // namespace records

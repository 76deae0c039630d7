#include "platform/windows/window_registry.h"

#include "platform/runtime/runtime.h"
#include "platform/windows/window_model.h"

namespace windows::internal {
namespace {

thread_local ThreadWindows* t_fallback = nullptr;

}  // namespace

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // lives as long as the process
  return *registry;
}

bool HasBackend() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  return r.backend != nullptr;
}

void WakeThread(int thread) {
  if (thread > 0 && runtime::Runtime::Current()) runtime::Wake(thread);
}

ThreadWindows::~ThreadWindows() {
  while (!stack.empty()) {
    WindowModel* top = stack.back();
    top->Close();  // removes it from the stack
    if (!stack.empty() && stack.back() == top) stack.pop_back();
  }
}

ThreadWindows& Here() {
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) {
    return ctx->Slot<ThreadWindows>();
  }
  // Threads the runtime did not start (unit tests of the model).
  if (!t_fallback) {
    static thread_local ThreadWindows fallback;
    t_fallback = &fallback;
  }
  return *t_fallback;
}

int ThreadNumber() {
  runtime::ThreadContext* ctx = runtime::CurrentThread();
  return ctx ? ctx->number() : 0;
}

}  // namespace windows::internal

#include "platform/runtime/thread_context.h"

namespace runtime {

ThreadContext::ThreadContext(Runtime* runtime, int number, std::string name, std::int64_t asked,
                             std::int64_t recorded)
    : runtime_(runtime),
      number_(number),
      procedure_name_(std::move(name)),
      asked_stack_(asked),
      recorded_stack_(recorded) {}

ThreadContext::~ThreadContext() { DestroySlots(); }

void ThreadContext::DestroySlots() {
  while (!slots_.empty()) {
    // Move the newest out first, so its destructor may still reach (or
    // even create) the others.
    std::unique_ptr<HolderBase> last = std::move(slots_.back().second);
    slots_.pop_back();
    last.reset();
  }
}

}  // namespace runtime

/*
 * Holds the process-wide registries behind the driver hooks. The prepare hook and the filter
 * evaluator are atomically swapped pointers, and the enlisted transaction files are a
 * mutex-guarded list keyed by FileBlock address. The hooks start as a do-nothing function and
 * null, so drivers can call them before any layer above registers.
 */
#include "drivers/driver_interface/hooks.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace di {
namespace {

// The default hook; installing null puts this back, so PrepareThreadedFile always has a function
// to call.
void NoThreadedCopy(FileBlock*) {}

std::atomic<PrepareThreadedFileHook> g_prepare_hook{&NoThreadedCopy};
std::atomic<FilterEvaluator*> g_filter_evaluator{nullptr};

struct EnlistingList {
  std::mutex mutex;
  std::vector<EnlistedFile> files;
};

EnlistingList& List() {
  static EnlistingList* list = new EnlistingList;  // never destroyed: used at exit
  return *list;
}

}  // namespace

void PrepareThreadedFile(FileBlock* block) { g_prepare_hook.load()(block); }

PrepareThreadedFileHook SetPrepareThreadedFileHook(PrepareThreadedFileHook hook) {
  return g_prepare_hook.exchange(hook == nullptr ? &NoThreadedCopy : hook);
}

void AddTransactionFile(FileBlock* block, std::uint32_t steps) {
  EnlistingList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  // A block already listed keeps its place and only takes the new steps, so each block appears
  // once, in first-enlisting order.
  for (EnlistedFile& f : list.files) {
    if (f.block == block) {
      f.steps = steps;
      return;
    }
  }
  list.files.push_back({block, steps});
}

void RemoveTransactionFile(FileBlock* block) {
  EnlistingList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  // Withdrawing a block that is not listed erases nothing.
  std::erase_if(list.files, [block](const EnlistedFile& f) { return f.block == block; });
}

std::vector<EnlistedFile> TransactionFiles() {
  EnlistingList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  // The copy is made under the lock, so callers can walk it while other threads enlist or
  // withdraw.
  return list.files;
}

std::uint32_t TransactionSteps(const FileBlock* block) {
  EnlistingList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  for (const EnlistedFile& f : list.files) {
    if (f.block == block) return f.steps;
  }
  return 0;
}

FilterEvaluator* CurrentFilterEvaluator() { return g_filter_evaluator.load(); }

FilterEvaluator* SetFilterEvaluator(FilterEvaluator* evaluator) {
  return g_filter_evaluator.exchange(evaluator);
}

}  // namespace di

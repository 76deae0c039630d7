#pragma once
// What the drivers call in the layers above them, which fill these in
// later: the per-thread copy of a file block, the transaction frame's list
// of enlisted files, and the filter evaluator of filtered index builds.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace di {

struct FileBlock;

// --- threaded files -------------------------------------------------------------

// Called by SEND, OPEN and SHARE before anything else, so that a file with
// AttrThread gets its per-thread copy. The default does nothing.
using PrepareThreadedFileHook = void (*)(FileBlock* block);
void PrepareThreadedFile(FileBlock* block);
// Installs `hook` (null restores the default); returns the previous one.
// Thread-safe.
PrepareThreadedFileHook SetPrepareThreadedFileHook(PrepareThreadedFileHook hook);

// --- the enlisting list -----------------------------------------------------

struct EnlistedFile {
  FileBlock* block;
  std::uint32_t steps;  // Step... bits of driver_state.h
};

// Enlists `block` with the frame steps it takes part in; a block already
// enlisted gets the new steps. Process-wide; thread-safe.
void AddTransactionFile(FileBlock* block, std::uint32_t steps);
// Withdraws `block`; nothing when it is not enlisted. Thread-safe.
void RemoveTransactionFile(FileBlock* block);
// A copy of the list, in enlisting order. Thread-safe.
std::vector<EnlistedFile> TransactionFiles();
// The steps of `block`, 0 when it is not enlisted. Thread-safe.
std::uint32_t TransactionSteps(const FileBlock* block);

// --- filter evaluator -------------------------------------------------------

enum class FilterResult { kFalse, kTrue, kUndecided };

// A filter text prepared for one file. Evaluate reads the file's record
// buffer as it stands.
// REQUIRES: used by one thread at a time.
class PreparedFilter {
 public:
  PreparedFilter() = default;
  PreparedFilter(const PreparedFilter&) = delete;
  PreparedFilter& operator=(const PreparedFilter&) = delete;
  virtual ~PreparedFilter() = default;
  virtual FilterResult Evaluate() = 0;
};

class FilterEvaluator {
 public:
  FilterEvaluator() = default;
  FilterEvaluator(const FilterEvaluator&) = delete;
  FilterEvaluator& operator=(const FilterEvaluator&) = delete;
  virtual ~FilterEvaluator() = default;
  // Prepares `filter` for `block`'s record. Returns null when the text
  // cannot be compiled; the caller owns the result.
  virtual std::unique_ptr<PreparedFilter> Prepare(FileBlock* block, std::string_view filter) = 0;
};

// The registered evaluator, null when none (the default). The evaluator is
// not owned; it must outlive its registration. Thread-safe.
FilterEvaluator* CurrentFilterEvaluator();
FilterEvaluator* SetFilterEvaluator(FilterEvaluator* evaluator);

}  // namespace di

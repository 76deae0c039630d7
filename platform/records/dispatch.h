#pragma once
// The one function through which this library calls a driver: statement
// entries, the view engine and the transaction frame all send their
// operations here. It gives the statement interposer its look, then calls
// FileStatementCall.
//
// The interposer (for tests) fails the n-th statement of an operation on a
// file with a chosen code, without calling the driver, and counts
// statements per operation and file. A file is named either by its
// FileDecl (any thread's instance) or by one FileBlock.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/op_codes.h"

namespace records {

class FileDecl;

// Process-wide. Thread-safe.
class StatementInterposer {
 public:
  // `file` is a FileDecl* or a di::FileBlock*.
  using FileKey = const void*;

  // From now on, the `nth` (1-based) statement of `code` on `file` fails
  // with `error` as a driver would post it: the error file is the block, the
  // text arguments are popped, a text-answering code leaves one empty text.
  void FailNth(std::int32_t code, FileKey file, int nth, std::int32_t error);
  // Statements of `code` on `file` since the last Reset.
  int Count(std::int32_t code, FileKey file) const;
  // Forgets rules and counts.
  void Reset();

  // Called by the dispatch function: counts the statement and answers
  // whether a rule fails it (then `error` is set).
  bool Intercept(std::int32_t code, const di::FileBlock* block, std::int32_t* error);

 private:
  struct Rule {
    std::int32_t code;
    FileKey file;
    int nth;
    std::int32_t error;
    int seen;
  };
  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::map<std::pair<std::int32_t, FileKey>, int> counts_;
};

StatementInterposer& Interposer();

// Switches the interposer on for its lifetime (counting costs a lock per
// statement, so it is off otherwise) and resets it at both ends.
class ScopedInterposer {
 public:
  ScopedInterposer();
  ~ScopedInterposer();
  ScopedInterposer(const ScopedInterposer&) = delete;
  ScopedInterposer& operator=(const ScopedInterposer&) = delete;
  StatementInterposer* operator->() { return &Interposer(); }
};

// How many statements that may change data (add, put, delete, a
// transaction's end, ...; every statement but the reads, positionings,
// locks and questions of a file) this process has sent so far, on any
// thread. While it stays the same, nothing in this process has changed a
// record.
std::uint64_t ChangeCount();

namespace dispatch_detail {
bool InterposerActive();
void CountChange();

constexpr bool MayChangeData(std::int32_t code) {
  switch (code) {
    case di::OpBof:
    case di::OpEof:
    case di::OpGetByKey:
    case di::OpGet:
    case di::OpGetKeyPointer:
    case di::OpGetPointerLength:
    case di::OpName:
    case di::OpNext:
    case di::OpPrevious:
    case di::OpSkip:
    case di::OpPointer:
    case di::OpPointerKey:
    case di::OpRecords:
    case di::OpRecordsKey:
    case di::OpBytes:
    case di::OpSet:
    case di::OpSetFileKey:
    case di::OpSetPointer:
    case di::OpSetKey:
    case di::OpSetKeyValue:
    case di::OpSetKeyPointer:
    case di::OpSetKeyValuePointer:
    case di::OpDuplicate:
    case di::OpDuplicateAny:
    case di::OpWatch:
    case di::OpPosition:
    case di::OpPositionKey:
    case di::OpReset:
    case di::OpResetKey:
    case di::OpReget:
    case di::OpRegetKey:
    case di::OpGetProperty:
    case di::OpOpen:
    case di::OpClose:
    case di::OpHold:
    case di::OpHoldTimed:
    case di::OpRelease:
    case di::OpLock:
    case di::OpLockTimed:
    case di::OpUnlock:
    case di::OpShare:
    // What the next read loads, and the questions a view's opening asks.
    case di::OpNoMemo:
    case di::OpSequenceKey:
    case di::OpViewHandler:
      return false;
    default:
      return true;
  }
}
// Posts an interposed failure as a driver would; returns the call's value.
std::intptr_t PostInterposedFailure(std::int32_t code, di::FileBlock* block, std::int32_t error);
}  // namespace dispatch_detail

// Sends `code` with its argument words to `block`'s driver.
// REQUIRES: block and its Dispatch are not null.
template <typename... Args>
std::intptr_t Dispatch(std::int32_t code, di::FileBlock* block, Args... args) {
  if (dispatch_detail::MayChangeData(code)) dispatch_detail::CountChange();
  if (dispatch_detail::InterposerActive()) {
    std::int32_t error = 0;
    if (Interposer().Intercept(code, block, &error)) {
      return dispatch_detail::PostInterposedFailure(code, block, error);
    }
  }
  return di::FileStatementCall(code, block, args...);
}

// A statement on a key: sent to the key's file, the KeyBlock first.
template <typename... Args>
std::intptr_t DispatchKey(std::int32_t code, di::KeyBlock* key, Args... args) {
  return Dispatch(code, key->File, key, args...);
}

}  // namespace records

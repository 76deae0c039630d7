/*
 * Keeps the process-wide statement interposer and the two counters that Dispatch reads: g_active
 * turns interception on while any ScopedInterposer lives, and g_changes counts statements that may
 * change data. Intercept counts a statement under its block and, when the registry knows one,
 * under its FileDecl, then checks the rules. PostInterposedFailure leaves the string stack and
 * error state as a driver failure would.
 */
#include "platform/records/dispatch.h"

#include <atomic>

#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/file_decl.h"

namespace records {
namespace {
// Number of live ScopedInterposer objects; interception stays on until the last one ends.
std::atomic<int> g_active{0};
}  // namespace

void StatementInterposer::FailNth(std::int32_t code, FileKey file, int nth, std::int32_t error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // seen starts at 0 and Intercept advances it on each matching statement, so the rule fires
  // exactly when seen reaches nth.
  rules_.push_back({code, file, nth, error, 0});
}

int StatementInterposer::Count(std::int32_t code, FileKey file) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = counts_.find({code, file});
  return it == counts_.end() ? 0 : it->second;
}

void StatementInterposer::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  counts_.clear();
}

bool StatementInterposer::Intercept(std::int32_t code, const di::FileBlock* block,
                                    std::int32_t* error) {
  const FileDecl* decl = DeclOfBlock(block);
  std::lock_guard<std::mutex> lock(mutex_);
  // Counting under both keys lets Count answer for either the block or its FileDecl; a block with
  // no registered decl is counted only under itself.
  ++counts_[{code, block}];
  if (decl != nullptr) ++counts_[{code, decl}];
  bool fail = false;
  for (Rule& rule : rules_) {
    if (rule.code != code || (rule.file != block && rule.file != decl)) continue;
    // Every matching rule advances seen, even after an earlier rule fired, and the first rule to
    // reach its nth sets the error. Example: nth 3 on deletes lets deletes 1 and 2 through, fails
    // the third, and lets the fourth through because seen is then 4.
    if (++rule.seen == rule.nth && !fail) {
      fail = true;
      *error = rule.error;
    }
  }
  return fail;
}

StatementInterposer& Interposer() {
  // Allocated and never deleted, so no static destructor takes it away.
  static StatementInterposer* interposer = new StatementInterposer;  // used at thread exit
  return *interposer;
}

ScopedInterposer::ScopedInterposer() {
  // Resetting here and in the destructor means counts start at zero and no rule outlives the
  // scope.
  Interposer().Reset();
  g_active.fetch_add(1);
}

ScopedInterposer::~ScopedInterposer() {
  g_active.fetch_sub(1);
  Interposer().Reset();
}

namespace {
std::atomic<std::uint64_t> g_changes{0};
}  // namespace

std::uint64_t ChangeCount() { return g_changes.load(std::memory_order_relaxed); }

namespace dispatch_detail {

void CountChange() { g_changes.fetch_add(1, std::memory_order_relaxed); }

bool InterposerActive() { return g_active.load(std::memory_order_relaxed) != 0; }

std::intptr_t PostInterposedFailure(std::int32_t code, di::FileBlock* block, std::int32_t error) {
  // The driver would have popped the operation's texts and, for a
  // text-answering code, left exactly one (empty) answer.
  for (int i = 0; i < di::TextArgumentCount(code); ++i) di::DiscardString();
  if (di::AnswersText(code)) di::PushString({});
  di::SetErrorCode(error);
  di::SetErrorFile(block);
  // Bof and Eof return 1 on an interposed failure; every other code returns 0.
  return (code == di::OpBof || code == di::OpEof) ? 1 : 0;
}

}  // namespace dispatch_detail
}  // namespace records

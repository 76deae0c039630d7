/*
 * Runs the bookkeeping around each driver operation, driven by the row `RuleOf` returns for the
 * code. `PreCheckOperation` gets a verdict from `Decide` and zeroes the state's post flags. After
 * the operation, `PostOperation` ORs the row's post flags back in and applies the row's set and
 * clear columns: success columns on outcome 0, otherwise the failure column and the free-state
 * decision. `StIndexBuilt` never enters `status_bits`; both functions mask it out and route it to
 * a dynamic index's `index_status` word. The calls must come as pre-check, operation, then post.
 */
#include "drivers/driver_interface/operation_rules.h"

#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"

namespace di {
namespace {

// A null key is never a dynamic index, so operations without a key skip the index check.
bool IsDynamicIndex(const KeyDescriptorHead* key) {
  return key != nullptr && (key->flags & KeyDescDynamicIndex) != 0;
}

// Only spaces count; an empty text is blank, while a tab or NUL is not.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ') return false;
  }
  return true;
}

// The checks run in a fixed order and the first hit wins: code range, missing required bits,
// forbidden bits, then the blank-text rule.
std::int32_t Decide(const DriverFileState& state, const KeyDescriptorHead* key, std::int32_t code,
                    std::string_view first_text) {
  if (!IsOpCodeInRange(code)) return ErrUnsupportedFileDriverFunction;
  const OperationRule& rule = RuleOf(code);
  const StatusBits bits = state.status_bits;

  // `StIndexBuilt` is masked out because the state never holds it. Example: `OpSetKey` requires
  // `StOpen|StIndexBuilt`; with bits `StOpen`, `missing` is 0 here.
  StatusBits missing = rule.required & ~bits & ~StIndexBuilt;
  // The index bit is tested only when every other required bit is present, and only against a
  // dynamic key whose status word lacks it.
  if (missing == 0 && IsDynamicIndex(key) && (rule.required & StIndexBuilt) != 0 &&
      (key->index_status & StIndexBuilt) == 0) {
    missing = StIndexBuilt;
  }
  if (missing != 0) {
    // A missing `StOpen` outranks every other missing bit.
    if (missing & StOpen) return ErrFileNotOpen;
    if (missing & StIndexBuilt) return ErrKeyFileMustBeRebuilt;
    // On a closed file the other required bits are not enforced (BUILD,
    // BUILD(key) and PACK run on a closed file).
    if ((bits & StOpen) == 0) return 0;
    // Record and sequence come before exclusive and write. For example, `OpPut` on an open file
    // with neither a record nor write access gives `ErrRecordNotAvailable`.
    if (missing & (StRecord | StSequence)) return ErrRecordNotAvailable;
    if (missing & StExclusive) return ErrExclusiveAccessRequired;
    if (missing & StWrite) return ErrAccessDenied;
    // The remaining missing bits skip silently: `StStream` for FLUSH, `StLocked` for UNLOCK,
    // `StLogout` for COMMIT or ROLLBACK.
    return -1;
  }

  // Forbidden bits are checked only after all required bits pass. LOCK while locked or STREAM
  // while streaming gives -1.
  const StatusBits forbidden = rule.forbidden & bits;
  if (forbidden & StOpen) return ErrFileAlreadyOpen;
  if (forbidden & StLogout) return ErrLogoutAlreadyActive;
  if (forbidden != 0) return -1;

  // A blank text fails these four codes only after every bit rule has passed.
  if ((code == OpReset || code == OpResetKey || code == OpReget || code == OpRegetKey) &&
      IsBlank(first_text)) {
    return ErrRecordNotFound;
  }
  return 0;
}

}  // namespace

// `post_flags` is zeroed whatever the verdict, so stale flags from a previous call never reach
// `PostOperation`.
std::int32_t PreCheckOperation(DriverFileState* state, const KeyDescriptorHead* key,
                               std::int32_t code, std::string_view first_text) {
  DI_CHECK(state != nullptr);
  const std::int32_t answer = Decide(*state, key, code, first_text);
  state->post_flags = 0;
  return answer;
}

void PostOperation(DriverFileState* state, KeyDescriptorHead* key, std::int32_t code,
                   std::int32_t outcome) {
  DI_CHECK(state != nullptr);
  const OperationRule& rule = RuleOf(code);
  if (outcome == 0) {
    // Bits are set before they are cleared, so a bit named in both columns would end cleared.
    state->status_bits |= rule.set_on_success & ~StIndexBuilt;
    state->status_bits &= ~(rule.cleared_on_success & ~StIndexBuilt);
    // CLOSE clears the built mark and BUILD of an index sets it, but only on a dynamic key; other
    // keys have no status to track.
    if (IsDynamicIndex(key)) {
      if (rule.set_on_success & StIndexBuilt) key->index_status |= StIndexBuilt;
      if (rule.cleared_on_success & StIndexBuilt) key->index_status &= ~StIndexBuilt;
    }
    state->post_flags |= rule.post_flags;
    return;
  }
  // A refusal because the file is open (`ErrFileAlreadyOpen`, 52) or inside
  // LOGOUT (`ErrLogoutAlreadyActive`, 56, to a CLOSE) keeps the state: the file
  // stays open, and freeing its state would lose the file's part in the
  // transaction.
  if (outcome == ErrFileNotOpen ||
      ((rule.post_flags & PostFreeState) != 0 && outcome != ErrFileAlreadyOpen &&
       outcome != ErrLogoutAlreadyActive)) {
    // `ErrFileNotOpen` frees the state for any code. Other failures free it only on rows carrying
    // `PostFreeState`.
    state->post_flags |= PostFreeState;
  }
  // This also runs for -1, so a skipped NEXT still drops the record and sequence bits.
  state->status_bits &= ~rule.cleared_on_failure;
}

}  // namespace di

/*
 * Tests the rule table and its two functions on hand-built `DriverFileState` values, without a
 * driver. One test spot-checks rows and checks which rows leave the error alone. A case table
 * traces `PostOperation` from given bits and an outcome to the resulting bits and post flags. Two
 * further tests cover routing of the index-built bit to a dynamic key, and the relaxed checks on a
 * closed file.
 */
#include "drivers/driver_interface/operation_rules.h"

#include <gtest/gtest.h>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"

namespace di {
namespace {

TEST(OperationRulesTest, SpotRowsOfTheTable) {
  EXPECT_EQ(RuleOf(OpClose).post_flags, PostClearError | PostFreeState);
  EXPECT_EQ(RuleOf(OpClose).cleared_on_success, StOpen | StIndexBuilt);
  EXPECT_EQ(RuleOf(OpPack).cleared_on_failure, StRecord | StSequence | StFreshSet);
  EXPECT_EQ(RuleOf(81).set_on_success, StSequence);
  EXPECT_EQ(RuleOf(68).required, StOpen);
  // Row 0 and the out-of-range code 82 both read as the all-zero row.
  EXPECT_EQ(RuleOf(0).required, 0u);
  EXPECT_EQ(RuleOf(82).post_flags, 0u);
  // The value queries are exactly the rows without PostClearError.
  for (std::int32_t code = kFirstOpCode; code <= kLastOpCode; ++code) {
    const bool keeps = (RuleOf(code).post_flags & PostClearError) == 0;
    const bool listed = code == 2 || code == 14 || code == 23 || code == 27 || code == 28 ||
                        code == 32 || code == 33 || code == 65 || code == 73 || code == 74 ||
                        code == 77 || code == 35 || code == 39;
    EXPECT_EQ(keeps, listed) << code;
  }
}

// One `PostOperation` trace: the status bits before, the code and outcome, then the expected bits
// and post flags.
struct PostCase {
  const char* what;
  StatusBits before;
  std::int32_t code;
  std::int32_t outcome;
  StatusBits after;
  PostFlags flags;
};

// Some cases to trace: "NEXT fails" clears record, sequence and fresh-set, leaving `StOpen`. "PACK
// ok" clears record and sequence but keeps `StFreshSet`. "CLOSE ok" clears only `StOpen`, so
// `StWrite` stays. "RENAME with 52" and "CLOSE inside LOGOUT" keep the state (flags 0). Any other
// failure on a free-state row sets `PostFreeState`.
TEST(OperationRulesTest, PostOperationSetsAndClears) {
  const PostCase cases[] = {
      {"NEXT ok", StOpen | StSequence, OpNext, 0, StOpen | StSequence | StRecord,
       PostClearError | PostRememberCode},
      {"NEXT fails", StOpen | StSequence | StFreshSet | StRecord, OpNext, ErrRecordNotAvailable,
       StOpen, 0},
      {"NEXT skipped", StOpen | StSequence | StRecord, OpNext, -1, StOpen, 0},
      {"SET ok", StOpen, OpSet, 0, StOpen | StSequence | StFreshSet,
       PostClearError | PostRememberCode},
      {"LOCK ok", StOpen, OpLock, 0, StOpen | StLocked | StExclusive, PostClearError},
      {"UNLOCK keeps exclusive", StOpen | StLocked | StExclusive, OpUnlock, 0, StOpen | StExclusive,
       PostClearError},
      {"DELETE ok", StOpen | StRecord | StWrite, OpDelete, 0, StOpen | StWrite, PostClearError},
      {"PACK ok", StOpen | StWrite | StExclusive | StRecord | StSequence | StFreshSet, OpPack, 0,
       StOpen | StWrite | StExclusive | StFreshSet, PostClearError},
      {"CLOSE ok", StOpen | StWrite, OpClose, 0, StWrite, PostClearError | PostFreeState},
      {"COMMIT ok", StOpen | StLogout, OpCommit, 0, StOpen, PostClearError},
      {"PUTPOINTER fails", StOpen | StWrite | StRecord, OpPutPointer, ErrAccessDenied,
       StOpen | StWrite, 0},
      {"GET with 37", 0, OpGet, ErrFileNotOpen, 0, PostFreeState},
      {"COPY fails", 0, OpCopy, ErrFileNotFound, 0, PostFreeState},
      {"CREATE fails", 0, OpCreate, ErrAccessDenied, 0, PostFreeState},
      {"REMOVE fails", 0, OpRemove, ErrFileNotFound, 0, PostFreeState},
      {"RENAME fails", 0, OpRename, ErrAccessDenied, 0, PostFreeState},
      {"RENAME with 52", StOpen, OpRename, ErrFileAlreadyOpen, StOpen, 0},
      {"CLOSE inside LOGOUT", StOpen | StLogout, OpClose, ErrLogoutAlreadyActive, StOpen | StLogout,
       0},
      {"CLOSE fails in the driver", StOpen, OpClose, ErrAccessDenied, StOpen, PostFreeState},
      {"RECORDS ok", StOpen, OpRecords, 0, StOpen, 0},
  };
  // Each case starts from a fresh state and a null key, so no index status is touched.
  for (const PostCase& c : cases) {
    DriverFileState state;
    state.status_bits = c.before;
    PostOperation(&state, nullptr, c.code, c.outcome);
    EXPECT_EQ(state.status_bits, c.after) << c.what;
    EXPECT_EQ(state.post_flags, c.flags) << c.what;
  }
}

// The same `StOpen` state passes or fails `OpSetKey` depending only on the key's own status word.
TEST(OperationRulesTest, IndexBuiltLivesInTheDynamicIndexOnly) {
  DriverFileState state;
  state.status_bits = StOpen;
  KeyDescriptorHead dynamic;
  dynamic.flags = KeyDescDynamicIndex;
  KeyDescriptorHead plain;
  EXPECT_EQ(PreCheckOperation(&state, &dynamic, OpSetKey, ""), ErrKeyFileMustBeRebuilt);
  EXPECT_EQ(PreCheckOperation(&state, &plain, OpSetKey, ""), 0);
  // With a null key the index requirement of `OpSequenceKey` is not enforced.
  EXPECT_EQ(PreCheckOperation(&state, nullptr, OpSequenceKey, ""), 0);
  // A successful build of an index marks the dynamic key, while the state's bits stay free of
  // `StIndexBuilt`.
  PostOperation(&state, &dynamic, OpBuildIndexFilter, 0);
  EXPECT_EQ(dynamic.index_status, StIndexBuilt);
  EXPECT_EQ(state.status_bits & StIndexBuilt, 0u);
  EXPECT_EQ(PreCheckOperation(&state, &dynamic, OpSetKey, ""), 0);
  // A successful CLOSE clears the key's mark, so the next open must rebuild the index.
  PostOperation(&state, &dynamic, OpClose, 0);
  EXPECT_EQ(dynamic.index_status, 0u);
}

// BUILD, PACK and BUILD(key) lack write and exclusive on a never-opened file, yet pass because the
// file is closed. NAME has no requirements, and its pre-check still zeroes stale post flags.
TEST(OperationRulesTest, ClosedFileDoesNotEnforceOtherRequiredBits) {
  DriverFileState state;
  EXPECT_EQ(PreCheckOperation(&state, nullptr, OpBuild, ""), 0);
  EXPECT_EQ(PreCheckOperation(&state, nullptr, OpPack, ""), 0);
  EXPECT_EQ(PreCheckOperation(&state, nullptr, OpBuildKey, ""), 0);
  state.post_flags = PostFreeState;
  EXPECT_EQ(PreCheckOperation(&state, nullptr, OpName, ""), 0);
  EXPECT_EQ(state.post_flags, 0u);
}

}  // namespace
}  // namespace di

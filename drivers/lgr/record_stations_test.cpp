// Two stations (two engines in one process) and two table states of one
// engine on the same disk file: WATCH, HOLD, LOCK, commits and the
// transaction's hold on its file, with the tick clock and wait hook
// injected.

#include <gtest/gtest.h>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "platform/os/failing_file_layer.h"

namespace lgr::testing {
namespace {

class StationsTest : public DispatchFixture {
 public:
  void SetUp() override {
    DispatchFixture::SetUp();
    decl_ = &DeclareSmall();
    one_ = &Instance(*decl_, "shared");
    Create(*one_);
    Open(*one_);
    SetMemo(*one_, 0, "site info");
    r_ = AddSmall(*one_, "A", 1);
    two_ = &Instance(*decl_, "shared", &engine2_);
    Open(*two_);
  }
  std::string Disk() { return os::ReadWholeFile(folder_ / "shared.LGR"); }

  di::FileDeclaration* decl_ = nullptr;
  di::FileInstance* one_ = nullptr;
  di::FileInstance* two_ = nullptr;
  std::intptr_t r_ = 0;
};

TEST_F(StationsTest, WatchSeesAnotherStationsChangeToRecordOrMemo) {
  struct Case {
    const char* what;
    bool record;  // the other station changes the record, else the memo alone
  };
  for (const Case c : {Case{"record", true}, Case{"memo alone", false}}) {
    SCOPED_TRACE(c.what);
    Ok(*one_, di::OpWatch);
    Ok(*one_, di::OpGet, {r_});
    Ok(*two_, di::OpGet, {r_});
    if (c.record) {
      SetSmall(*two_, "A", Num(*two_) + 1);
    } else {
      SetMemo(*two_, 0, Memo(*two_, 0) + "!");
    }
    Ok(*two_, di::OpPut);
    SetSmall(*one_, "A", 100);
    Fails(*one_, di::OpPut, di::ErrRecordChangedByAnotherStation);
  }
  // Without another change in between, a watched PUT goes through.
  Ok(*one_, di::OpWatch);
  Ok(*one_, di::OpGet, {r_});
  SetSmall(*one_, "A", 100);
  SetMemo(*one_, 0, "mine");
  Ok(*one_, di::OpPut);
  Ok(*two_, di::OpGet, {r_});
  EXPECT_EQ(Num(*two_), 100);
  EXPECT_EQ(Memo(*two_, 0), "mine");
}

TEST_F(StationsTest, HoldWaitsThenGivesUpAndBlocksWrites) {
  Ok(*two_, di::OpHold);
  Ok(*two_, di::OpGet, {r_});
  const std::uint64_t waits = clock_.waits();
  Ok(*one_, di::OpHoldTimed, {1});
  Fails(*one_, di::OpGet, di::ErrRecordIsAlreadyHeld, {r_});
  // One second of the injected clock, one hundredth per wait.
  EXPECT_GE(clock_.waits() - waits, 100u);
  EXPECT_LE(clock_.waits() - waits, 102u);
  // The flags went with the give-up: a plain read works.
  Ok(*one_, di::OpGet, {r_});
  Fails(*one_, di::OpPut, di::ErrAccessDenied);
  Fails(*one_, di::OpDelete, di::ErrRecordNotAvailable);
  Ok(*two_, di::OpRelease);
  Ok(*one_, di::OpPut);
  Ok(*one_, di::OpDelete);
}

TEST_F(StationsTest, HoldWithANegativeTimeTriesOnce) {
  Ok(*two_, di::OpHold);
  Ok(*two_, di::OpGet, {r_});
  const std::uint64_t waits = clock_.waits();
  Ok(*one_, di::OpHoldTimed, {-5});
  Fails(*one_, di::OpGet, di::ErrRecordIsAlreadyHeld, {r_});
  EXPECT_EQ(clock_.waits(), waits);
}

TEST_F(StationsTest, TimedLockGivesUpAtItsDeadline) {
  Ok(*two_, di::OpLock);
  const std::uint64_t waits = clock_.waits();
  Fails(*one_, di::OpLockTimed, di::ErrFileIsAlreadyLocked, {2});
  EXPECT_GE(clock_.waits() - waits, 200u);
  Ok(*two_, di::OpUnlock);
  Ok(*one_, di::OpLockTimed, {2});
}

TEST_F(StationsTest, TwoTableStatesOfOneEngineCollide) {
  di::FileInstance& other = Instance(*decl_, "shared");
  Open(other);
  Ok(*one_, di::OpLock);
  Fails(other, di::OpLockTimed, di::ErrFileIsAlreadyLocked, {1});
  Ok(*one_, di::OpUnlock);
  Ok(*one_, di::OpHold);
  Ok(*one_, di::OpGet, {r_});
  Ok(other, di::OpHoldTimed, {0});
  Fails(other, di::OpGet, di::ErrRecordIsAlreadyHeld, {r_});
  Ok(*one_, di::OpRelease);
  Ok(other, di::OpHoldTimed, {0});
  Ok(other, di::OpGet, {r_});
}

TEST_F(StationsTest, AddIsCommittedAtOnceOutsideStream) {
  const std::intptr_t r = AddSmall(*one_, "B", 2);
  Ok(*two_, di::OpGet, {r});
  EXPECT_EQ(Name(*two_), "B");
}

TEST_F(StationsTest, StreamKeepsChangesUntilFlush) {
  const std::string before = Disk();
  Ok(*one_, di::OpStream);
  const std::intptr_t r = AddSmall(*one_, "B", 2);
  EXPECT_EQ(Disk(), before);
  Ok(*one_, di::OpFlush);
  EXPECT_NE(Disk(), before);
  Ok(*two_, di::OpGet, {r});
  EXPECT_EQ(Name(*two_), "B");
}

TEST_F(StationsTest, ATransactionHoldsItsFileForEveryTableState) {
  di::FileInstance& other = Instance(*decl_, "shared");
  Open(other);
  Ok(other, di::OpSet);
  const std::string before = Disk();
  Ok(*one_, di::OpLogout);
  Ok(*one_, di::OpGet, {r_});
  SetSmall(*one_, "CHANGED", 9);
  Ok(*one_, di::OpPut);
  // Another table state on the same disk file runs an operation: it must not
  // commit the transaction's pages.
  Ok(other, di::OpNext);
  EXPECT_EQ(Disk(), before);
  Ok(*one_, di::OpRollback);
  EXPECT_EQ(Disk(), before);
  Ok(*two_, di::OpGet, {r_});
  EXPECT_EQ(Name(*two_), "A");
  Ok(*one_, di::OpGet, {r_});
  EXPECT_EQ(Name(*one_), "A");
}

TEST_F(StationsTest, CommitOfALogoutWritesTheChange) {
  Ok(*one_, di::OpLogout);
  Ok(*one_, di::OpGet, {r_});
  SetSmall(*one_, "CHANGED", 9);
  Ok(*one_, di::OpPut);
  Ok(*one_, di::OpCommit);
  Ok(*two_, di::OpGet, {r_});
  EXPECT_EQ(Name(*two_), "CHANGED");
}

class CommitFailureTest : public DispatchFixture {};

TEST_F(CommitFailureTest, AWriteFailureDuringAddsCommitPostsTheMappedError) {
  os::FailingFileLayer failing;
  LgrEngine engine(&failing);
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& file = Instance(decl, "fail", &engine);
  Create(file);
  Open(file);
  AddSmall(file, "A", 1);
  failing.FailNth(os::FailingFileLayer::Call::Write, 1, os::kErrDiskFull);
  SetSmall(file, "B", 2);
  Fails(file, di::OpAdd, os::kErrDiskFull);
  Close(file);
  di::FileInstance& again = Instance(decl, "fail", &engine2_);
  Open(again);
  EXPECT_EQ(Ok(again, di::OpRecords).value, 1);
  Ok(again, di::OpSet);
  EXPECT_EQ(ReadNames(again), (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace lgr::testing

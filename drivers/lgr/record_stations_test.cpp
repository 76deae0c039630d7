// Two stations (two engines in one process) and two table states of one
// engine on the same disk file: WATCH, HOLD, LOCK, commits and the
// transaction's hold on its file, with the tick clock and wait hook
// injected.

#include <gtest/gtest.h>

#include "drivers/lgr/btree_file.h"
#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/end_operation.h"
#include "drivers/lgr/header.h"
#include "drivers/lgr/journal.h"
#include "os/failing_file_layer.h"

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

// Under STREAM nothing reaches the disk while fewer than 40 pages are
// dirty; the ADD that makes 40 commits them without a FLUSH.
TEST_F(StationsTest, StreamCommitsOnceFortyPagesAreDirty) {
  const std::string before = Disk();
  Ok(*one_, di::OpStream);
  LgrBTreeFile& file = *State(*one_).btree_file;
  int added = 0;
  std::uint32_t dirty_before_last = 0;
  while (added < 2000 && Disk() == before) {
    dirty_before_last = file.DirtyCount();
    EXPECT_LT(dirty_before_last, kStreamCommitPages);
    SetMemo(*one_, 0, std::string(900, static_cast<char>('a' + added % 26)));
    AddSmall(*one_, "N" + std::to_string(added), added);
    ++added;
  }
  ASSERT_NE(Disk(), before) << "nothing was committed after " << added << " adds";
  EXPECT_GT(added, 1);
  EXPECT_EQ(file.DirtyCount(), 0u);
  EXPECT_GE(dirty_before_last + 8, kStreamCommitPages);  // committed near 40, not before
  Ok(*one_, di::OpFlush);
  EXPECT_EQ(Ok(*two_, di::OpRecords).value, added + 1);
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

class CloseTest : public DispatchFixture {
 public:
  // The size of the disk file and the page-area end its header names.
  static std::uint64_t SizeAndEnd(const std::string& path, std::uint64_t* page_area_end) {
    const std::string bytes = os::ReadWholeFile(path);
    LgrFileHeader h;
    EXPECT_EQ(LgrDecodeDiskHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), &h), 0);
    EXPECT_EQ(h.journal_start, h.journal_end);  // no journal pending
    *page_area_end = LgrPageAreaEnd(h);
    return bytes.size();
  }
};

// Commits that change pages in place leave their journals' space behind the
// page area. Closing a read-only table state leaves it; closing the writer
// cuts the file to exactly the page-area end.
TEST_F(CloseTest, ClosingCutsTheFileToThePageAreaEndExceptFromAReadOnlyState) {
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& writer = Instance(decl, "cut");
  Create(writer);
  Open(writer);
  for (int i = 0; i < 20; ++i) AddSmall(writer, "N" + std::to_string(i), i);
  const std::string path = folder_ / "cut.LGR";
  std::uint64_t end = 0;
  ASSERT_GT(SizeAndEnd(path, &end), end);

  di::FileInstance& reader = Instance(decl, "cut");
  Open(reader, 0x40);
  Ok(reader, di::OpSet);
  Ok(reader, di::OpNext);
  Close(reader);
  EXPECT_GT(SizeAndEnd(path, &end), end);

  Close(writer);
  EXPECT_EQ(SizeAndEnd(path, &end), end);
  di::FileInstance& again = Instance(decl, "cut");
  Open(again, 0x40);
  EXPECT_EQ(Ok(again, di::OpRecords).value, 20);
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
  failing.FailNth(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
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

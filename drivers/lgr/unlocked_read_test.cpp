// Reads that run without the reader slot while the header's shared view
// shows no change, on the cached pages and on pages fetched from the disk:
// another station's commit is seen at the next read, and a read whose page
// fetch meets a commit starts again under the slot.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/lock_area.h"
#include "drivers/lgr/wrapping_layer_for_test.h"
#include "os/file_layer.h"

namespace lgr::testing {
namespace {

// The real layer, its shared view passed on, counting the reader-slot locks
// and page reads, and running a hook once right after the next page read.
class SlotWatchLayer : public WrappingLayer {
 public:
  int slot_locks = 0;
  int page_reads = 0;
  std::function<void()> after_next_page_read;

 private:
  class WatchedFile : public os::ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<os::File> inner, SlotWatchLayer* layer)
        : os::ForwardingFile(std::move(inner)), layer_(layer) {}
    os::LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
      if (length == 1 && offset >= kLgrLockBase && offset < kLgrLockBase + kLgrReaderSlots) {
        ++layer_->slot_locks;
      }
      return inner()->Lock(offset, length);
    }
    os::OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n,
                       std::size_t* got) override {
      const os::OsError err = inner()->ReadAt(offset, buf, n, got);
      if (offset >= kHeaderBytes && offset < kLgrLockBase) {
        ++layer_->page_reads;
        if (std::function<void()> hook = std::move(layer_->after_next_page_read)) {
          layer_->after_next_page_read = nullptr;
          hook();
        }
      }
      return err;
    }
    const std::uint8_t* SharedHead(std::size_t n) override { return inner()->SharedHead(n); }
    bool SharedHeadAtHand(std::size_t n) const override {
      return inner()->SharedHeadAtHand(n);
    }

   private:
    SlotWatchLayer* layer_;
  };

  std::unique_ptr<os::File> WrapFile(std::unique_ptr<os::File> file) override {
    return std::make_unique<WatchedFile>(std::move(file), this);
  }
};

class UnlockedReadTest : public DispatchFixture {
 public:
  // `one` reads through the watching layer under its own engine, keeping
  // no clean leaf page when `no_leaves`, so that every read fetches one;
  // `two` is a second station.
  void Start(bool no_leaves) {
    if (no_leaves) watched_engine_.set_clean_cache_megabytes(0);
    di::FileDeclaration& decl = DeclareSmall();
    one_ = &Instance(decl, "shared", &watched_engine_);
    Create(*one_);
    Open(*one_);
    a_ = AddSmall(*one_, "A", 1);
    b_ = AddSmall(*one_, "B", 2);
    two_ = &Instance(decl, "shared", &engine2_);
    Open(*two_);
    std::unique_ptr<os::File> probe;
    ASSERT_EQ(0, os::FileLayer::Default()->Open(folder_ / "shared.LGR", os::Access::kRead,
                                                 os::Share::kDenyNone, &probe));
    views_ = probe->SharedHead(kHeaderBytes) != nullptr;
  }
  // The second station's PUT of B's number, on a thread of its own as a
  // station would run.
  void OtherStationSetsB(std::int32_t num) {
    std::thread([&] {
      Ok(*two_, di::OpGet, {b_});
      SetSmall(*two_, "B", num);
      Ok(*two_, di::OpPut);
    }).join();
  }

  SlotWatchLayer layer_;
  LgrEngine watched_engine_{&layer_};
  di::FileInstance* one_ = nullptr;
  di::FileInstance* two_ = nullptr;
  std::intptr_t a_ = 0;
  std::intptr_t b_ = 0;
  bool views_ = false;
};

TEST_F(UnlockedReadTest, ReadsTakeNoSlotUntilAnotherStationCommits) {
  Start(false);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {b_});
  const int locks = layer_.slot_locks;
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(locks, layer_.slot_locks);
  OtherStationSetsB(7);
  Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(7, Num(*one_));
  EXPECT_EQ(locks + 1, layer_.slot_locks);  // the changed header: read under the slot
  Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(locks + 1, layer_.slot_locks);
}

// A file opened again finds its view kept from the last open: its first
// reads take no slot either, yet still see another station's commit.
TEST_F(UnlockedReadTest, AnOpenWithTheViewKeptReadsWithoutTheSlotAtOnce) {
  Start(false);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {b_});  // maps the view
  Close(*one_);
  Open(*one_);
  const int locks = layer_.slot_locks;
  for (int i = 0; i < 3; ++i) Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(locks, layer_.slot_locks);
  OtherStationSetsB(9);
  Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(9, Num(*one_));
  EXPECT_EQ(locks + 1, layer_.slot_locks);
}

TEST_F(UnlockedReadTest, PageFetchesTakeNoSlot) {
  Start(true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {a_});
  const int locks = layer_.slot_locks;
  const int reads = layer_.page_reads;
  for (int i = 0; i < 8; ++i) {
    Ok(*one_, di::OpGet, {i % 2 == 0 ? a_ : b_});
    EXPECT_EQ(i % 2 == 0 ? "A" : "B", Name(*one_));
  }
  EXPECT_LT(reads, layer_.page_reads);
  EXPECT_EQ(locks, layer_.slot_locks);
}

TEST_F(UnlockedReadTest, AReadWhosePageFetchMeetsACommitStartsAgain) {
  Start(true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {a_});
  // GET: the other station commits right after the read's first fetch.
  layer_.after_next_page_read = [&] { OtherStationSetsB(20); };
  int locks = layer_.slot_locks;
  Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(20, Num(*one_));
  EXPECT_EQ(locks + 1, layer_.slot_locks);  // the read again
  // NEXT: the position it starts from stays A's, so it reads B.
  Ok(*one_, di::OpSet);
  Ok(*one_, di::OpNext);
  ASSERT_EQ("A", Name(*one_));
  layer_.after_next_page_read = [&] { OtherStationSetsB(21); };
  locks = layer_.slot_locks;
  Ok(*one_, di::OpNext);
  EXPECT_EQ("B", Name(*one_));
  EXPECT_EQ(21, Num(*one_));
  EXPECT_EQ(locks + 1, layer_.slot_locks);
  Fails(*one_, di::OpNext, di::ErrRecordNotAvailable);
}

// A record and its memo lie in different leaves; the other station changes
// both between the read's two fetches. Without a look at the header after
// each fetch, the read would join the old record to the new memo.
TEST_F(UnlockedReadTest, ARecordAndItsMemoComeFromOneState) {
  Start(true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  const std::string old_memo(900, 'o');
  const std::string new_memo(900, 'n');
  std::intptr_t middle = 0;
  for (int i = 0; i < 40; ++i) {
    SetMemo(*one_, 0, old_memo);
    const std::intptr_t at = AddSmall(*one_, "R" + std::to_string(i), i);
    if (i == 20) middle = at;
  }
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {middle});
  ASSERT_EQ(old_memo, Memo(*one_, 0));
  layer_.after_next_page_read = [&] {
    std::thread([&] {
      Ok(*two_, di::OpGet, {middle});
      SetSmall(*two_, "R20", 99);
      SetMemo(*two_, 0, new_memo);
      Ok(*two_, di::OpPut);
    }).join();
  };
  const int reads = layer_.page_reads;
  Ok(*one_, di::OpGet, {middle});
  ASSERT_EQ(nullptr, layer_.after_next_page_read);  // the hook ran
  EXPECT_LT(reads + 1, layer_.page_reads);           // record and memo were fetched
  EXPECT_EQ(99, Num(*one_));
  EXPECT_EQ(new_memo, Memo(*one_, 0));
}

// A read without its memo leaves the memo buffer alone, also when it must
// start again after the record was copied (WATCH hashes the memo's chunks,
// in a leaf of their own, and the other station commits after that fetch):
// it put nothing aside for the memo and puts nothing back, where an earlier
// read's leftovers would otherwise land.
TEST_F(UnlockedReadTest, AReadWithoutItsMemoThatStartsAgainLeavesTheMemoBuffer) {
  Start(true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  std::intptr_t middle = 0;
  for (int i = 0; i < 40; ++i) {
    SetMemo(*one_, 0, std::string(900, static_cast<char>('a' + i % 26)));
    const std::intptr_t at = AddSmall(*one_, "R" + std::to_string(i), i);
    if (i == 20) middle = at;
  }
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {a_});
  SetMemo(*one_, 0, "the caller's");
  Ok(*one_, di::OpWatch);
  Ok(*one_, di::OpNoMemo);
  // The commit comes after the read's second fetch: the record's leaf,
  // then the memo's.
  layer_.after_next_page_read = [&] {
    layer_.after_next_page_read = [&] {
      std::thread([&] {
        Ok(*two_, di::OpGet, {middle});
        SetSmall(*two_, "R20", 77);
        Ok(*two_, di::OpPut);
      }).join();
    };
  };
  const int locks = layer_.slot_locks;
  Ok(*one_, di::OpGet, {middle});
  ASSERT_EQ(nullptr, layer_.after_next_page_read);  // both hooks ran
  EXPECT_EQ(locks + 1, layer_.slot_locks);           // the read again
  EXPECT_EQ(77, Num(*one_));
  EXPECT_EQ("the caller's", Memo(*one_, 0));
}

}  // namespace
}  // namespace lgr::testing

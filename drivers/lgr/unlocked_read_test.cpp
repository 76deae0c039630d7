// Reads that run without the reader slot while the header's shared view
// shows no change, on the cached pages and on pages fetched from the disk:
// another station's commit is seen at the next read, and a read whose page
// fetch meets a commit starts again under the slot. An OPEN of a file whose
// pages the engine kept from its last close, and which nothing has written
// since, looks its table up on them in the same way, without the writer
// range: any change to the file meanwhile sends it under the writer range as
// before, and a page it fetches while another station commits makes it
// read again there.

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

// The real layer, its shared view passed on (and the file's versions, with
// `pass_versions`, so that an engine keeps a closed file's pages), counting
// the reader-slot and writer-range locks and page reads, and running a hook
// once right after the next page read and after the next open.
class SlotWatchLayer : public WrappingLayer {
 public:
  int slot_locks = 0;
  int writer_locks = 0;
  int page_reads = 0;
  bool pass_versions = false;
  std::function<void()> after_next_page_read;
  std::function<void()> after_next_open;

  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override {
    const os::OsError err = WrappingLayer::Open(path, access, share, out);
    if (std::function<void()> hook = std::move(after_next_open)) {
      after_next_open = nullptr;
      hook();
    }
    return err;
  }

 private:
  class WatchedFile : public os::ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<os::File> inner, SlotWatchLayer* layer)
        : os::ForwardingFile(std::move(inner)), layer_(layer) {}
    os::LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
      if (length == 1 && offset >= kLgrLockBase && offset < kLgrLockBase + kLgrReaderSlots) {
        ++layer_->slot_locks;
      }
      if (offset == kLgrLockBase && length == kLgrReaderSlots) ++layer_->writer_locks;
      return inner()->Lock(offset, length);
    }
    os::OsError ReadAt(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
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
    bool SharedHeadAtHand(std::size_t n) const override { return inner()->SharedHeadAtHand(n); }
    bool Version(os::FileVersion* out) override {
      return layer_->pass_versions && inner()->Version(out);
    }
    bool VersionAtOpen(os::FileVersion* out) override {
      return layer_->pass_versions && inner()->VersionAtOpen(out);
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
  EXPECT_LT(reads + 1, layer_.page_reads);          // record and memo were fetched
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
  EXPECT_EQ(locks + 1, layer_.slot_locks);          // the read again
  EXPECT_EQ(77, Num(*one_));
  EXPECT_EQ("the caller's", Memo(*one_, 0));
}

class UnlockedOpenTest : public DispatchFixture {
 public:
  // `one` works through the watching layer under its own engine, keeping
  // no clean leaf when `no_leaves`, so that an open fetches its leaves from
  // the disk; `two` is a second station. 40 records with long memos make
  // the tree deeper than one page.
  void Start(const std::string& name, bool no_leaves) {
    layer_.pass_versions = true;
    if (no_leaves) watched_engine_.set_clean_cache_megabytes(0);
    di::FileDeclaration& decl = DeclareSmall();
    one_ = &Instance(decl, name, &watched_engine_);
    Create(*one_);
    Open(*one_);
    for (int i = 0; i < 40; ++i) {
      SetMemo(*one_, 0, std::string(900, static_cast<char>('a' + i % 26)));
      const std::intptr_t at = AddSmall(*one_, "R" + std::to_string(i), i);
      if (i == 20) middle_ = at;
    }
    for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {middle_});  // maps the view
    Close(*one_);
    two_ = &Instance(decl, name, &engine2_);
    std::unique_ptr<os::File> probe;
    ASSERT_EQ(0, os::FileLayer::Default()->Open(folder_ / (name + ".LGR"), os::Access::kRead,
                                                os::Share::kDenyNone, &probe));
    views_ = probe->SharedHead(kHeaderBytes) != nullptr;
  }
  // The second station's PUT of the middle record's number, on a thread of
  // its own as a station would run.
  void OtherStationSetsMiddle(std::int32_t num) {
    std::thread([&] {
      Open(*two_);
      Ok(*two_, di::OpGet, {middle_});
      SetSmall(*two_, "R20", num);
      Ok(*two_, di::OpPut);
      Close(*two_);
    }).join();
  }
  // Opens `one`, counting the writer-range locks the OPEN takes.
  int OpenCountingWriterLocks() {
    const int before = layer_.writer_locks;
    Open(*one_);
    return layer_.writer_locks - before;
  }

  SlotWatchLayer layer_;
  LgrEngine watched_engine_{&layer_};
  di::FileInstance* one_ = nullptr;
  di::FileInstance* two_ = nullptr;
  std::intptr_t middle_ = 0;
  bool views_ = false;
};

TEST_F(UnlockedOpenTest, AnOpenTakesNoWriterRangeOnlyWhileNothingChangedTheFile) {
  enum class Meanwhile {
    kNothing,
    kOtherStationCommits,
    kOtherStationCommitsAfterTheDiskOpen,
    kFileWrittenOutside
  };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    int writer_locks;
    std::int32_t num;
  } cases[] = {
      {"nothing", Meanwhile::kNothing, 0, 20},
      {"another station's commit", Meanwhile::kOtherStationCommits, 1, 7},
      // The file's version is then the kept one, its header not.
      {"a commit right after the disk open", Meanwhile::kOtherStationCommitsAfterTheDiskOpen, 1, 8},
      {"a write that leaves the header", Meanwhile::kFileWrittenOutside, 1, 20},
  };
  int file_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "open" + std::to_string(++file_number);
    Start(name, false);
    if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
    switch (c.meanwhile) {
      case Meanwhile::kNothing:
        break;
      case Meanwhile::kOtherStationCommits:
        OtherStationSetsMiddle(7);
        break;
      case Meanwhile::kOtherStationCommitsAfterTheDiskOpen:
        layer_.after_next_open = [&] { OtherStationSetsMiddle(8); };
        break;
      case Meanwhile::kFileWrittenOutside:
        LengthenOutside(name + ".LGR", 256);
        break;
    }
    EXPECT_EQ(c.writer_locks, OpenCountingWriterLocks());
    Ok(*one_, di::OpGet, {middle_});
    EXPECT_EQ(c.num, Num(*one_));
    // A write after the open takes the writer range as ever.
    const int before = layer_.writer_locks;
    SetSmall(*one_, "R20", 30);
    Ok(*one_, di::OpPut);
    EXPECT_LT(before, layer_.writer_locks);
    Close(*one_);
  }
}

// The open fetches a leaf from the disk (none is kept), and another station
// commits right after that fetch: what the open read may mix two states, so
// it reads again under the writer range and succeeds on the new state.
TEST_F(UnlockedOpenTest, AnOpenWhosePageFetchMeetsACommitReadsAgainUnderTheWriterRange) {
  Start("fetch", true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  const int reads = layer_.page_reads;
  ASSERT_EQ(0, OpenCountingWriterLocks());
  ASSERT_LT(reads, layer_.page_reads);  // the open fetched pages without the lock
  Close(*one_);

  layer_.after_next_page_read = [&] { OtherStationSetsMiddle(44); };
  EXPECT_EQ(1, OpenCountingWriterLocks());
  ASSERT_EQ(nullptr, layer_.after_next_page_read);  // the hook ran
  Ok(*one_, di::OpGet, {middle_});
  EXPECT_EQ(44, Num(*one_));
  EXPECT_EQ("R20", Name(*one_));
}

}  // namespace
}  // namespace lgr::testing

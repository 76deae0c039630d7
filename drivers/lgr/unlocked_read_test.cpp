// Reads that run on the cached pages without the reader slot while the
// header's shared view shows no change: another station's commit is seen
// at the next read, and a read that meets a commit before it fetches a page
// starts again under the slot.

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
// and running a hook once before the next one.
class SlotWatchLayer : public WrappingLayer {
 public:
  int slot_locks = 0;
  std::function<void()> before_next_slot_lock;

 private:
  class WatchedFile : public os::ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<os::File> inner, SlotWatchLayer* layer)
        : os::ForwardingFile(std::move(inner)), layer_(layer) {}
    os::LockResult Lock(std::uint64_t offset, std::uint64_t length) override {
      if (length == 1 && offset >= kLgrLockBase && offset < kLgrLockBase + kLgrReaderSlots) {
        ++layer_->slot_locks;
        if (std::function<void()> hook = std::move(layer_->before_next_slot_lock)) {
          layer_->before_next_slot_lock = nullptr;
          hook();
        }
      }
      return inner()->Lock(offset, length);
    }
    const std::uint8_t* SharedHead(std::size_t n) override { return inner()->SharedHead(n); }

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

TEST_F(UnlockedReadTest, AReadThatMeetsACommitBeforeItsFetchStartsAgain) {
  Start(true);
  if (!views_) GTEST_SKIP() << "no shared view on this filesystem";
  for (int i = 0; i < 8; ++i) Ok(*one_, di::OpGet, {a_});
  // GET: the other station commits just before the read takes the slot.
  layer_.before_next_slot_lock = [&] { OtherStationSetsB(20); };
  int locks = layer_.slot_locks;
  Ok(*one_, di::OpGet, {b_});
  EXPECT_EQ(20, Num(*one_));
  EXPECT_EQ(locks + 2, layer_.slot_locks);  // at the fetch, and for the read again
  // NEXT: the position it starts from stays A's, so it reads B.
  Ok(*one_, di::OpSet);
  Ok(*one_, di::OpNext);
  ASSERT_EQ("A", Name(*one_));
  layer_.before_next_slot_lock = [&] { OtherStationSetsB(21); };
  locks = layer_.slot_locks;
  Ok(*one_, di::OpNext);
  EXPECT_EQ("B", Name(*one_));
  EXPECT_EQ(21, Num(*one_));
  EXPECT_EQ(locks + 2, layer_.slot_locks);
  Fails(*one_, di::OpNext, di::ErrRecordNotAvailable);
}

}  // namespace
}  // namespace lgr::testing

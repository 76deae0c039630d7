// Byte-range locks between opens of one process: they conflict as two
// stations' would, an overlap through the same open is refused instead of
// merged, and closing one open leaves the other's locks alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/each_layer_for_test.h"
#include "os/error_numbers.h"
#include "os/file_layer.h"
#include "os/reserved_offsets.h"

namespace os {
namespace {

// Each test starts with two read-write opens of one emptied file, a_ and b_, both sharing
// everything, on whichever layer the parameter picks.
class ByteLockTest : public EachLayerTest {
 protected:
  void SetUp() override {
    EachLayerTest::SetUp();
    // A failed base set-up leaves no usable folder or layer for the opens.
    if (HasFatalFailure()) return;
    path_ = folder_ / "locks.dat";
    ASSERT_EQ(0, layer_->CreateOrEmpty(path_, Share::kDenyNone, &a_));
    ASSERT_EQ(0, layer_->Open(path_, Access::kReadWrite, Share::kDenyNone, &b_));
  }

  std::string path_;
  std::unique_ptr<File> a_, b_;
};

// Far inside the LGR lock area, beyond 4 GiB, as record-number bytes lie.
constexpr std::uint64_t kHigh = kLgrLockAreaStart + 1025 + 0x9000'0000ULL;

TEST_P(ByteLockTest, TwoOpensConflictOnOverlappingRanges) {
  struct Case {
    std::uint64_t offset, length;
    LockResult expected;
  };
  ASSERT_EQ(LockResult::kLocked, a_->Lock(kHigh, 10));
  // a_ holds [kHigh, kHigh+10). Its first byte, kHigh+9 running past the end, and kHigh-3 for four
  // bytes all touch it and conflict. kHigh-3 for three bytes ends just before it, and kHigh+10
  // starts just after, so both lock.
  const Case cases[] = {
      {kHigh, 1, LockResult::kConflict},     {kHigh + 9, 5, LockResult::kConflict},
      {kHigh - 3, 4, LockResult::kConflict}, {kHigh - 3, 3, LockResult::kLocked},
      {kHigh + 10, 1, LockResult::kLocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset - kHigh);
    EXPECT_EQ(c.expected, b_->Lock(c.offset, c.length));
  }
  // The holder is reported as seen from the querying open: another open for b_, this open for a_,
  // and none past the held bytes.
  EXPECT_EQ(LockHolder::kOtherOpenInProcess, b_->QueryLock(kHigh + 5, 1).kind);
  EXPECT_EQ(LockHolder::kThisOpen, a_->QueryLock(kHigh + 5, 1).kind);
  EXPECT_EQ(LockHolder::kNone, a_->QueryLock(kHigh + 11, 100).kind);
}

TEST_P(ByteLockTest, OverlapThroughTheSameOpenIsRefused) {
  ASSERT_EQ(LockResult::kLocked, a_->Lock(kLgrLockAreaStart, 1023));
  EXPECT_EQ(LockResult::kConflict, a_->Lock(kLgrLockAreaStart + 5, 1));
  EXPECT_EQ(LockResult::kConflict, a_->Lock(kLgrLockAreaStart, 1023));
  // The refused requests did not merge into or split the held range.
  EXPECT_EQ(kErrNotLocked, a_->Unlock(kLgrLockAreaStart + 5, 1));
  EXPECT_EQ(0, a_->Unlock(kLgrLockAreaStart, 1023));
  // After unlocking, another open can take a byte inside the freed range, so no piece of it stayed
  // held.
  EXPECT_EQ(LockResult::kLocked, b_->Lock(kLgrLockAreaStart + 5, 1));
}

TEST_P(ByteLockTest, UnlockMustNameAHeldRange) {
  EXPECT_EQ(kErrNotLocked, a_->Unlock(kHigh, 1));
  ASSERT_EQ(LockResult::kLocked, a_->Lock(kHigh, 4));
  EXPECT_EQ(kErrNotLocked, a_->Unlock(kHigh, 2));
  EXPECT_EQ(kErrNotLocked, b_->Unlock(kHigh, 4));  // another open's lock
  EXPECT_EQ(0, a_->Unlock(kHigh, 4));
  EXPECT_EQ(kErrNotLocked, a_->Unlock(kHigh, 4));
}

TEST_P(ByteLockTest, ClosingOneOpenKeepsTheOthersLocks) {
  std::unique_ptr<File> c;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &c));
  ASSERT_EQ(LockResult::kLocked, a_->Lock(kHigh, 1));
  ASSERT_EQ(LockResult::kLocked, c->Lock(kHigh + 1, 1));
  // Dropping c frees only c's byte. a_'s byte still conflicts until a_ is dropped too.
  c.reset();
  EXPECT_EQ(LockResult::kConflict, b_->Lock(kHigh, 1));
  EXPECT_EQ(LockResult::kLocked, b_->Lock(kHigh + 1, 1));
  a_.reset();
  EXPECT_EQ(LockResult::kLocked, b_->Lock(kHigh, 1));
}

TEST_P(ByteLockTest, AReadOnlyOpenLocksExclusivelyToo) {
  std::unique_ptr<File> reader;
  ASSERT_EQ(0, layer_->Open(path_, Access::kRead, Share::kDenyNone, &reader));
  ASSERT_EQ(LockResult::kLocked, reader->Lock(kHigh, 1));
  EXPECT_EQ(LockResult::kConflict, a_->Lock(kHigh, 1));
}

TEST_P(ByteLockTest, EmptyOrUnrepresentableRangesAreErrors) {
  EXPECT_EQ(LockResult::kError, a_->Lock(kHigh, 0));
  // Offset 2^64-2 for one byte is refused even though its end still fits in 64 bits, while offset
  // 0 for one byte locks.
  EXPECT_EQ(LockResult::kError, a_->Lock(~0ULL - 1, 1));
  EXPECT_EQ(LockResult::kLocked, a_->Lock(0, 1));
}

TEST_P(ByteLockTest, LocksDoNotBlockReadsOrWritesOfData) {
  ASSERT_EQ(LockResult::kLocked, a_->Lock(0, 100));
  // b_ writes and reads bytes that a_ holds locked.
  ASSERT_EQ(0, b_->WriteAt(0, "abc", 3));
  char buf[3];
  std::size_t got = 0;
  ASSERT_EQ(0, b_->ReadAt(0, buf, 3, &got));
  EXPECT_EQ("abc", std::string(buf, got));
}

// Runs every test on both layers, each named after its layer case.
INSTANTIATE_TEST_SUITE_P(Layers, ByteLockTest, EachLayer(), EachLayerName);

}  // namespace
}  // namespace os

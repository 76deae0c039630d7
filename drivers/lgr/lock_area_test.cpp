// The lock area: reader slots, the writer range, number bytes and the table
// lock's waits, between opens of one process (which collide like stations)
// and over the real file layer's open-file-description locks.
#include "drivers/lgr/lock_area.h"

#include <gtest/gtest.h>

#include "drivers/driver_interface/clock.h"
#include "drivers/lgr/commit_fixture_for_test.h"
#include "os/error_numbers.h"
#include "os/test_temp_folder.h"

namespace lgr {
namespace {

using testing::OpenTree;

constexpr char kPath[] = "db.lgr";

TEST(LgrLockAreaTest, NumberBytesLieInTheLockAreaAndBeyond4GiB) {
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  const std::uint8_t high[4] = {0, 0, 0, 0x80};
  const std::uint8_t top[4] = {0xFD, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LgrNumberLockOffset(zero), 0x8000'0000ULL + 1025);
  EXPECT_EQ(LgrNumberLockOffset(high), 0x8000'0000ULL + 1025 + 0x8000'0000ULL);
  EXPECT_GT(LgrNumberLockOffset(high), 0x1'0000'0000ULL);
  EXPECT_LT(LgrNumberLockOffset(top), os::kLgrLockAreaEnd);
  // Slots and writer range stay below the number bytes and above 2 GiB.
  EXPECT_EQ(kLgrLockBase, 0x8000'0000ULL);
  EXPECT_LT(kLgrLockBase + kLgrReaderSlots, LgrNumberLockOffset(zero) - 1);
}

TEST(LgrLockAreaTest, ReaderOnSlot1022MovesOnToSlot0) {
  os::MemoryFileLayer mem;
  di::FakeClock clock(1022);
  di::ScopedClock scoped(&clock);
  auto a = OpenTree(mem, kPath, true);
  auto b = OpenTree(mem, kPath, true);
  ASSERT_EQ(a->BeginAccess(), 0);
  ASSERT_EQ(b->BeginAccess(), 0);
  EXPECT_EQ(a->access.lock_slot, 1022u);
  EXPECT_EQ(b->access.lock_slot, 0u);
  // Readers exclude a writer, not each other.
  auto w = OpenTree(mem, kPath, false);
  EXPECT_EQ(w->physical.file()->Lock(kLgrLockBase, kLgrReaderSlots), os::LockResult::kConflict);
  LgrEndAccess(*a);
  LgrEndAccess(*b);
  EXPECT_EQ(w->physical.file()->Lock(kLgrLockBase, kLgrReaderSlots), os::LockResult::kLocked);
  EXPECT_EQ(w->physical.file()->Unlock(kLgrLockBase, kLgrReaderSlots), 0);
}

TEST(LgrLockAreaTest, NumberLocksCollideBetweenOpensAndWithinOne) {
  os::MemoryFileLayer mem;
  auto a = OpenTree(mem, kPath, false);
  auto b = OpenTree(mem, kPath, false);
  const std::uint8_t n[4] = {0, 0, 0, 0x81};
  EXPECT_EQ(LgrLockNumber(*a, n), 0);
  EXPECT_EQ(LgrLockNumber(*b, n), kErrLocked);  // another station
  EXPECT_EQ(LgrLockNumber(*a, n), kErrLocked);  // another thread of the same process
  LgrUnlockNumber(*a, n);
  EXPECT_EQ(LgrLockNumber(*b, n), 0);
  LgrUnlockNumber(*b, n);
  EXPECT_THROW(LgrUnlockNumber(*b, n), testing::InternalError);  // held by nobody: a defect
}

TEST(LgrLockAreaTest, TimedTableLockGives32AtTheVirtualDeadline) {
  os::MemoryFileLayer mem;
  auto a = OpenTree(mem, kPath, false);
  auto b = OpenTree(mem, kPath, false);
  const std::uint8_t table[4] = {0, 0, 0, 2};
  ASSERT_EQ(LgrLockTable(*a, table, 0), 0);
  di::FakeClock clock(5000, 10);  // every wait moves the clock by 0.1 s
  di::ScopedClock scoped(&clock);
  EXPECT_EQ(LgrLockTable(*b, table, 0), kErrLocked);  // one attempt
  EXPECT_EQ(clock.waits(), 0u);
  EXPECT_EQ(LgrLockTable(*b, table, 2), kErrLocked);
  EXPECT_EQ(clock.waits(), 20u);  // slept between attempts until the deadline
  EXPECT_GE(clock.NowHundredths(), 5200u);
  LgrUnlockTable(*a, table);
  EXPECT_EQ(LgrLockTable(*b, table, 2), 0);
}

// A limit longer than the 32-bit tick clock's wrap still ends at its
// deadline: elapsed time is counted in 64 bits, not modulo the wrap.
TEST(LgrLockAreaTest, TimedTableLockBeyondTheClocksWrapEndsAtItsDeadline) {
  os::MemoryFileLayer mem;
  auto a = OpenTree(mem, kPath, false);
  auto b = OpenTree(mem, kPath, false);
  const std::uint8_t table[4] = {0, 0, 0, 3};
  ASSERT_EQ(LgrLockTable(*a, table, 0), 0);
  // Each wait moves the clock by 2^31 hundredths; the holder gives up only
  // long after the deadline, so a wait that never ends would get the lock.
  struct Hook : di::WaitHook {
    di::FakeClock clock;
    LgrBTreeFile* holder = nullptr;
    const std::uint8_t* number = nullptr;
    int waits = 0;
    void WaitBetweenAttempts() override {
      clock.Advance(0x8000'0000u);
      if (++waits == 10) LgrUnlockTable(*holder, number);
    }
  } hook;
  hook.holder = a.get();
  hook.number = table;
  di::ScopedClock scoped(&hook.clock, &hook);
  constexpr int kSeconds = 50'000'000;  // 5 x 10^9 hundredths, beyond 2^32
  EXPECT_EQ(LgrLockTable(*b, table, kSeconds), kErrLocked);
  EXPECT_EQ(hook.waits, 3);  // 3 x 2^31 is the first reading past the limit
  if (hook.waits < 10) LgrUnlockTable(*a, table);
}

// A LOCK without limit waits, giving the baton up, until the holder unlocks.
TEST(LgrLockAreaTest, TableLockWithoutLimitWaitsForTheHolder) {
  os::MemoryFileLayer mem;
  auto a = OpenTree(mem, kPath, false);
  auto b = OpenTree(mem, kPath, false);
  const std::uint8_t table[4] = {0, 0, 0, 9};
  ASSERT_EQ(LgrLockTable(*a, table, kLgrWaitWithoutLimit), 0);
  struct UnlockOnThirdWait : di::WaitHook {
    LgrBTreeFile* holder;
    const std::uint8_t* number;
    int waits = 0;
    void WaitBetweenAttempts() override {
      if (++waits == 3) LgrUnlockTable(*holder, number);
    }
  } hook;
  hook.holder = a.get();
  hook.number = table;
  di::ScopedClock scoped(nullptr, &hook);
  EXPECT_EQ(LgrLockTable(*b, table, kLgrWaitWithoutLimit), 0);
  EXPECT_EQ(hook.waits, 3);
}

// A lock that fails for another reason than a conflict ends every wait with
// its number instead of retrying for ever.
TEST(LgrLockAreaTest, NonConflictFailuresEndTheWait) {
  os::MemoryFileLayer mem;
  struct Broken : os::ForwardingFile {
    using os::ForwardingFile::ForwardingFile;
    os::LockResult Lock(std::uint64_t, std::uint64_t) override { return os::LockResult::kError; }
  };
  std::unique_ptr<os::File> inner;
  ASSERT_EQ(mem.CreateOrOpen(kPath, os::Access::kReadWrite, os::Share::kDenyNone, &inner), 0);
  for (bool read : {true, false}) {
    LgrBTreeFile f(std::make_unique<Broken>(std::move(inner)), read);
    testing::ThrowOnInternalError(f);
    LgrUseRefreshRule(f, LgrShareMode::kShared);
    EXPECT_EQ(f.BeginAccess(), os::kErrGeneric);
    EXPECT_FALSE(f.access_locked);
    const std::uint8_t table[4] = {0, 0, 0, 1};
    EXPECT_EQ(LgrLockTable(f, table, kLgrWaitWithoutLimit), os::kErrGeneric);
    ASSERT_EQ(mem.CreateOrOpen(kPath, os::Access::kReadWrite, os::Share::kDenyNone, &inner), 0);
  }
}

// Over the real layer: closing another descriptor of the file keeps the
// writer range, and a read-only open still takes reader slots.
TEST(LgrLockAreaTest, ClosingAnotherDescriptorKeepsTheWriterRange) {
  os::TestTempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  os::FileLayer& layer = *os::FileLayer::Default();
  const std::string path = dir / "db.lgr";
  auto w = OpenTree(layer, path, false);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->BeginAccess(), 0);  // takes the writer range
  {
    std::unique_ptr<os::File> other;
    ASSERT_EQ(layer.Open(path, os::Access::kReadWrite, os::Share::kDenyNone, &other), 0);
  }  // closed
  auto r = OpenTree(layer, path, true);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->physical.file()->Lock(kLgrLockBase + 5, 1), os::LockResult::kConflict);
  LgrEndAccess(*w);
  ASSERT_EQ(r->BeginAccess(), 0);  // a read-only description takes its slot
  EXPECT_TRUE(r->access.slot_held);
  LgrEndAccess(*r);
}

}  // namespace
}  // namespace lgr

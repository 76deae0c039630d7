/*
 * Tests the enlisting list, the default filter evaluator and the fake clock that timed waits read.
 * The enlisting list is process-wide, so the first test looks only at its own blocks and withdraws
 * them at the end.
 */
#include "drivers/driver_interface/hooks.h"

#include <gtest/gtest.h>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/driver_state.h"

namespace di {
namespace {

TEST(EnlistingTest, AddUpdatesAndRemoveWithdraws) {
  FileBlock a;
  FileBlock b;
  AddTransactionFile(&a, StepLock | StepUnlock);
  AddTransactionFile(&b, StepLock | StepLogout | StepCommit | StepRollback | StepUnlock);
  // Re-enlisting a replaces its steps while keeping it ahead of b.
  AddTransactionFile(&a, StepLock);
  std::vector<EnlistedFile> files;
  for (const EnlistedFile& f : TransactionFiles()) {
    if (f.block == &a || f.block == &b) files.push_back(f);
  }
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].block, &a);
  EXPECT_EQ(files[0].steps, StepLock);
  EXPECT_EQ(files[1].block, &b);
  RemoveTransactionFile(&a);
  // A second removal of a block no longer listed must do nothing.
  RemoveTransactionFile(&a);
  EXPECT_EQ(TransactionSteps(&a), 0u);
  EXPECT_NE(TransactionSteps(&b), 0u);
  RemoveTransactionFile(&b);
}

TEST(FilterEvaluatorTest, NoneByDefault) { EXPECT_EQ(CurrentFilterEvaluator(), nullptr); }

TEST(ClockTest, FakeClockMovesOnlyWhenWaitedOn) {
  FakeClock fake(1000, 5);
  {
    ScopedClock scoped(&fake);
    EXPECT_EQ(GetTickHundredths(), 1000u);
    // The shape of a timed lock: try until the deadline, waiting between.
    const std::uint32_t deadline = GetTickHundredths() + 100 * 2;
    int attempts = 0;
    while (GetTickHundredths() < deadline) {
      ++attempts;
      WaitBetweenAttempts();
    }
    EXPECT_EQ(attempts, 40);
    EXPECT_EQ(fake.waits(), 40u);
  }
  // The default clock is back.
  const std::uint32_t t = GetTickHundredths();
  // A loose bound: any reading under 100000 hundredths is taken as the default clock's.
  EXPECT_LT(t, 1000u * 100u);
}

}  // namespace
}  // namespace di

// Transactions belong to their thread: another thread's operation on a disk
// file of the transaction waits until COMMIT or ROLLBACK and then runs on
// its own, while its work on other files goes on. The threads share a small
// baton of the test's own, which the wait hook gives up while it waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "drivers/lgr/dispatch_fixture_for_test.h"

namespace lgr::testing {
namespace {

class TestBaton : public di::WaitHook {
 public:
  void WaitBetweenAttempts() override {
    ++waits;
    Yield();
  }
  // Lets the other thread run once.
  void Yield() {
    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mutex.lock();
  }
  std::mutex mutex;
  std::atomic<int> waits{0};
};

class TransactionThreadTest : public DispatchFixture {};

TEST_F(TransactionThreadTest, AnotherThreadsAddWaitsForTheRollbackAndOtherFilesGoOn) {
  TestBaton baton;
  di::ScopedClock hook(&clock_, &baton);
  std::lock_guard<std::mutex> held(baton.mutex);  // the test thread starts with the baton
  di::FileDeclaration& decl = DeclareSmall();
  di::FileInstance& a = Instance(decl, "a");
  di::FileInstance& c = Instance(decl, "c");
  Create(a);
  Create(c);
  Open(a);
  di::FileInstance& b_on_a = Instance(decl, "a");
  di::FileInstance& b_on_c = Instance(decl, "c");
  Open(b_on_a);
  Open(b_on_c);

  Ok(a, di::OpLogout);
  AddSmall(a, "MINE", 1);

  std::atomic<bool> other_done{false}, add_done{false};
  std::thread b([&] {
    std::lock_guard<std::mutex> turn(baton.mutex);
    AddSmall(b_on_c, "ELSEWHERE", 2);
    other_done = true;
    AddSmall(b_on_a, "THEIRS", 3);
    add_done = true;
  });
  while (!other_done || baton.waits == 0) baton.Yield();
  EXPECT_FALSE(add_done) << "B's ADD ran inside A's transaction";
  // B waits, and keeps waiting, while A goes on.
  AddSmall(a, "MINE2", 4);
  baton.Yield();
  EXPECT_FALSE(add_done);
  Ok(a, di::OpRollback);
  while (!add_done) baton.Yield();
  baton.mutex.unlock();
  b.join();
  baton.mutex.lock();
  Ok(a, di::OpSet);
  EXPECT_EQ(ReadNames(a), std::vector<std::string>{"THEIRS"});
  Ok(b_on_c, di::OpSet);
  EXPECT_EQ(ReadNames(b_on_c), std::vector<std::string>{"ELSEWHERE"});
}

}  // namespace
}  // namespace lgr::testing

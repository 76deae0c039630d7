#include "platform/runtime/run_baton.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace runtime {
namespace {

TEST(RunBatonTest, GivesTheBatonInQueueOrder) {
  RunBaton baton;
  baton.Acquire();
  EXPECT_TRUE(baton.HeldByMe());

  // The places are queued here, in this order, before any thread runs.
  constexpr int kThreads = 5;
  RunBaton::Place places[kThreads];
  for (auto& p : places) baton.Enqueue(&p);

  std::vector<int> order;  // guarded by the baton alone
  std::vector<std::thread> threads;
  for (int i = kThreads - 1; i >= 0; --i) {  // started in reverse on purpose
    threads.emplace_back([&, i] {
      baton.Await(&places[i]);
      EXPECT_TRUE(baton.HeldByMe());
      order.push_back(i);
      baton.Release();
    });
  }
  EXPECT_TRUE(baton.HeldByMe());
  baton.Release();
  EXPECT_FALSE(baton.HeldByMe());
  for (auto& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(baton.Turns(), 1u + kThreads);  // one per taking
}

TEST(RunBatonTest, OneHolderAtATime) {
  RunBaton baton;
  long counter = 0;  // unguarded but for the baton
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        baton.Acquire();
        const long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        baton.Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4000);
  EXPECT_EQ(baton.Turns(), 4000u);
}

}  // namespace
}  // namespace runtime

#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/runtime_test_support.h"

namespace runtime {
namespace {

using testing_support::AwaitIdle;
using testing_support::VirtualRuntime;

// Procedures on started threads append to one unguarded log; the baton
// alone keeps it sound (the ThreadSanitizer build checks that too). Each
// stretch between two waits must stay in one piece, and the first
// stretches come in the order of the STARTs.
TEST(RunBatonThreadsTest, ProceduresInterleaveOnlyAtTheirWaits) {
  VirtualRuntime v;
  std::vector<std::string> log;
  auto procedure = [&log](char name) {
    return [&log, name] {
      for (int stretch = 0; stretch < 4; ++stretch) {
        for (int step = 0; step < 3; ++step) {
          log.push_back(std::string(1, name) + std::to_string(stretch));
          std::this_thread::yield();  // an open door, were the baton not there
        }
        BatonYieldingWait();
      }
    };
  };
  v.rt->StartMain("Main", [&] {
    for (char name : {'A', 'B', 'C'}) ASSERT_NE(Start(std::string(1, name), procedure(name), 0), 0);
    log.push_back("M");
  });
  v.rt->WaitUntilAllEnded();

  ASSERT_EQ(log.size(), 1u + 3 * 4 * 3);
  EXPECT_EQ(log[0], "M");  // the starter goes on until it waits (or ends)
  EXPECT_EQ(log[1], "A0");
  EXPECT_EQ(log[4], "B0");
  EXPECT_EQ(log[7], "C0");
  for (std::size_t i = 1; i < log.size(); i += 3) {
    EXPECT_EQ(log[i], log[i + 1]) << i;
    EXPECT_EQ(log[i], log[i + 2]) << i;
  }
}

TEST(RunBatonThreadsTest, WakeFromAPlainThreadResumesTheWaiter) {
  VirtualRuntime v;
  std::atomic<int> events{0};
  std::vector<WaitResult> results;
  v.rt->StartMain("Main", [&] {
    // A wake that comes while the thread runs is kept for its next wait.
    ASSERT_TRUE(Wake(1));
    results.push_back(Wait("nothing"));
    while (events.load() < 2) results.push_back(Wait("the next event"));
  });
  AwaitIdle(*v.rt);
  EXPECT_NE(v.rt->DescribeThreads().find("thread 1 Main: waits on the next event"),
            std::string::npos)
      << v.rt->DescribeThreads();
  events = 1;
  EXPECT_TRUE(v.rt->Wake(1));
  AwaitIdle(*v.rt);
  events = 2;
  EXPECT_TRUE(v.rt->Wake(1));
  v.rt->WaitUntilAllEnded();
  EXPECT_FALSE(v.rt->Wake(1));  // ended
  EXPECT_EQ(results,
            (std::vector<WaitResult>{WaitResult::kWoken, WaitResult::kWoken, WaitResult::kWoken}));
}

// A wake notifies its thread after letting the runtime's lock go; a thread
// that ends meanwhile is reaped (by the next START) only once no wake is
// on its way to it. A plain thread wakes the newest threads all along
// while each ends at once: the address sanitizer build sees any wake that
// reached a context already gone.
TEST(RunBatonThreadsTest, WakesRacingTheirThreadsEndReachNoContextThatIsGone) {
  VirtualRuntime v;
  std::atomic<bool> done{false};
  std::atomic<int> newest{1};
  std::thread waker([&] {
    while (!done) {
      const int n = newest.load();
      for (int t = std::max(2, n - 2); t <= n; ++t) v.rt->Wake(t);
    }
  });
  v.rt->StartMain("Main", [&] {
    for (int i = 0; i < 300; ++i) {
      const int n = Start(
          "Short", [] { Wake(1); }, 0);
      ASSERT_NE(n, 0);
      newest = n;
      while (Wait("the short thread's end") != WaitResult::kWoken) {
      }
    }
  });
  v.rt->WaitUntilAllEnded();
  done = true;
  waker.join();
}

// Idle is told without the runtime's lock while a thread is at work: the
// answer must still follow each thread through its waits. A thread woken
// while another holds the baton queues for it, and is not idle until it
// waits again; one in the timed lock wait is not idle either.
TEST(RunBatonThreadsTest, IdleFollowsEachThreadThroughItsWaits) {
  VirtualRuntime v;
  std::atomic<int> round{0};
  std::atomic<bool> yielding{false};
  v.rt->StartMain("Main", [&] {
    while (round.load() < 1) Wait("round 1");
    yielding = true;
    while (round.load() < 2) BatonYieldingWait();
    yielding = false;
    while (round.load() < 3) Wait("round 3");
  });
  AwaitIdle(*v.rt);
  EXPECT_TRUE(v.rt->AllThreadsIdle());

  v.rt->baton().Acquire();  // the woken thread cannot run yet
  EXPECT_TRUE(v.rt->Wake(1));
  EXPECT_FALSE(v.rt->AllThreadsIdle());
  v.rt->baton().Release();
  AwaitIdle(*v.rt);  // it looked, found round 0 and waits again

  round = 1;
  EXPECT_TRUE(v.rt->Wake(1));
  while (!yielding.load()) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(v.rt->AllThreadsIdle());
  round = 2;
  AwaitIdle(*v.rt);  // back in a wait
  EXPECT_FALSE(yielding.load());
  round = 3;
  EXPECT_TRUE(v.rt->Wake(1));
  v.rt->WaitUntilAllEnded();
  EXPECT_TRUE(v.rt->AllThreadsIdle());
}

// Input handed over and woken while its thread is on its way into a wait,
// inside it or out of it is never lost: every time the driver finds the
// threads idle, the thread has taken all that was handed to it. A lost
// wake would leave an item untaken (or the thread asleep for good, which
// the bound below turns into a failure instead of a hang).
TEST(RunBatonThreadsTest, NoWakeIsLostWhileItsThreadGoesToSleep) {
  VirtualRuntime v;
  constexpr int kItems = 3000;
  std::mutex mu;
  int handed = 0;
  std::atomic<int> taken{0};
  std::atomic<bool> give_up{false};
  v.rt->StartMain("Main", [&] {
    for (;;) {
      {
        std::lock_guard lock(mu);
        taken = handed;
      }
      if (taken.load() == kItems || give_up.load()) return;
      Wait("the next item");
    }
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto idle_within_bound = [&] {
    while (!v.rt->AllThreadsIdle()) {
      if (std::chrono::steady_clock::now() > bound) return false;
      std::this_thread::yield();  // polled as a benchmark polls it
    }
    return true;
  };
  bool in_time = true;
  for (int i = 1; i <= kItems && in_time; ++i) {
    {
      std::lock_guard lock(mu);
      handed = i;
    }
    v.rt->Wake(1);
    // Every third item is not waited for: wakes then meet the thread at
    // every point of its way in and out of the wait.
    if (i % 3 != 0 || i == kItems) {
      in_time = idle_within_bound();
      if (in_time && i < kItems) {
        EXPECT_EQ(taken.load(), i);
      }
    }
  }
  EXPECT_TRUE(in_time) << v.rt->DescribeThreads();
  if (!in_time) {
    give_up = true;
    v.rt->Wake(1);
  }
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(taken.load(), kItems);
}

TEST(RunBatonThreadsTest, WaitWithDeadlineTimesOutOnTheVirtualClock) {
  VirtualRuntime v;
  WaitResult result = WaitResult::kWoken;
  v.rt->StartMain("Main", [&] { result = Wait("a timer", v.clock.MonotonicHundredths() + 100); });
  AwaitIdle(*v.rt);
  v.clock.Advance(99);
  AwaitIdle(*v.rt);  // one hundredth short: still waiting
  v.clock.Advance(1);
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(result, WaitResult::kTimedOut);
}

TEST(RunBatonThreadsTest, ThreadInTheTimedLockWaitLetsAnotherRun) {
  VirtualRuntime v;
  bool lock_free = false;  // stands for a lock held by thread 2
  int attempts = 0;
  v.rt->StartMain("Main", [&] {
    ASSERT_EQ(Start(
                  "Holder", [&] { lock_free = true; }, 0),
              2);
    while (!lock_free) {
      ++attempts;
      BatonYieldingWait();
    }
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_TRUE(lock_free);
  EXPECT_GE(attempts, 1);
}

TEST(StartTest, StackSizesAreRaisedAndRecorded) {
  VirtualRuntime v;
  struct Seen {
    std::int64_t asked, recorded;
    std::size_t real;
  };
  std::vector<Seen> seen;
  auto probe = [&seen] {
    ThreadContext* ctx = CurrentThread();
    pthread_attr_t attr;
    std::size_t real = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &real);
      pthread_attr_destroy(&attr);
    }
    seen.push_back({ctx->asked_stack(), ctx->recorded_stack(), real});
  };
  v.rt->StartMain("Main", [&] {
    for (std::int64_t asked : {0, 19999, 25000, 50000, -5}) {
      ASSERT_NE(Start("Probe", probe, asked), 0);
      BatonYieldingWait();
    }
  });
  v.rt->WaitUntilAllEnded();
  ASSERT_EQ(seen.size(), 5u);
  const std::int64_t recorded[] = {20000, 20000, 25000, 50000, 20000};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].recorded, recorded[i]) << i;
    EXPECT_GE(seen[i].real, static_cast<std::size_t>(kMinRealStack)) << i;
  }
}

TEST(StartTest, RefusesBeyondTheThreadLimitAndNeverReusesNumbers) {
  VirtualRuntime v;
  std::vector<int> numbers;
  int refused = -1;
  int after_end = -1;
  auto waiter = [] { Wait("the next event"); };
  v.rt->StartMain("Main", [&] {
    for (int i = 0; i < kMaxProcedureThreads - 1; ++i) numbers.push_back(Start("W", waiter, 0));
    refused = Start("W", waiter, 0);  // Main and 62 more live
    ASSERT_TRUE(Wake(2));             // thread 2 ends
    while ((after_end = Start(
                "Late", [] {}, 0)) == 0)
      BatonYieldingWait();
    for (int n : numbers) Wake(n);
  });
  v.rt->WaitUntilAllEnded();
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kMaxProcedureThreads - 1));
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 2);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(after_end, kMaxProcedureThreads + 1);  // 64: the refused start used no number
}

TEST(PostTest, ReachesTheTopWindowOfTheThreadOrIsDropped) {
  VirtualRuntime v;
  std::vector<std::string> posted;
  auto hooks = [&posted](std::string window) {
    TopWindowHooks h;
    h.post = [&posted, window](int event, int field) {
      posted.push_back(window + ":" + std::to_string(event) + "/" + std::to_string(field));
    };
    return h;
  };
  std::vector<bool> delivered;
  v.rt->StartMain("Main", [&] {
    delivered.push_back(Post(1, 0, 0));  // no window yet
    v.rt->SetTopWindow(hooks("frame"));
    delivered.push_back(Post(0x201, 0, 0));  // thread 0: the caller's own
    delivered.push_back(Post(0x203, 4, 1));  // its own number works too
    const int ended = Start(
        "Ended", [&] { v.rt->SetTopWindow(hooks("gone")); }, 0);
    const int windowless = Start(
        "Windowless", [] { Wait("forever"); }, 0);
    const int browse = Start(
        "Browse",
        [&] {
          v.rt->SetTopWindow(hooks("browse"));
          Wait("the next event");
        },
        0);
    BatonYieldingWait();  // the three, queued first, run up to their waits or ends
    delivered.push_back(Post(0x201, 0, ended));
    delivered.push_back(Post(0x201, 0, windowless));
    delivered.push_back(Post(0x201, 7, browse));
    delivered.push_back(Post(0x201, 0, 99));  // never was
    Wake(windowless);
    Wake(browse);
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(delivered, (std::vector<bool>{false, true, true, false, false, true, false}));
  EXPECT_EQ(posted, (std::vector<std::string>{"frame:513/0", "frame:515/4", "browse:513/7"}));
}

}  // namespace
}  // namespace runtime

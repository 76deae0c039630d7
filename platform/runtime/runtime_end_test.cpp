// The two ends of a program's threads: a halt, and the close of the
// remaining threads after Main returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"

namespace runtime {
namespace {

using testing_support::AwaitIdle;
using testing_support::VirtualRuntime;

// Per-thread state whose destruction is observed.
struct Probe {
  std::vector<std::string>* log = nullptr;
  ~Probe() {
    if (!log) return;
    const Runtime* rt = Runtime::Current();
    const bool held = rt && Runtime::Current()->baton().HeldByMe();
    log->push_back(std::string("slot of ") + CurrentThread()->procedure_name() +
                   (held ? " under the baton" : " WITHOUT the baton"));
  }
};

TEST(HaltTest, HaltFromOneThreadEndsEveryWaitingThread) {
  VirtualRuntime v;
  std::vector<std::string> log;  // guarded by the baton
  auto waiter = [&log] {
    CurrentThread()->Slot<Probe>().log = &log;
    for (;;) {
      Wait("the next event");
      log.push_back(CurrentThread()->procedure_name() + " ran after its wait");
    }
  };
  int halter = 0;
  v.rt->StartMain("Main", [&] {
    CurrentThread()->Slot<Probe>().log = &log;
    Start("A", waiter, 0);
    Start("B", waiter, 0);
    halter = Start(
        "C",
        [&log] {
          CurrentThread()->Slot<Probe>().log = &log;
          Wait("the next event");
          log.push_back("C halts");
          Halt();
        },
        0);
    Wait("the next event");
    log.push_back("Main ran after its wait");
  });
  AwaitIdle(*v.rt);
  EXPECT_FALSE(v.rt->halted());
  v.rt->Wake(halter);
  v.rt->WaitUntilAllEnded();

  EXPECT_TRUE(v.rt->halted());
  EXPECT_EQ(v.rt->exit_code(), kHaltExitCode);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "C halts");
  std::vector<std::string> rest(log.begin() + 1, log.end());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{
                      "slot of A under the baton", "slot of B under the baton",
                      "slot of C under the baton", "slot of Main under the baton"}));
}

// Slots of two layers: the later one (say, the windows) may still use the
// earlier one (the files) while it goes, so slots go newest first, at a
// normal end and when a halt unwinds the thread alike.
struct EarlierSlot {
  std::vector<std::string>* log = nullptr;
  ~EarlierSlot() {
    if (log) log->push_back(CurrentThread()->procedure_name() + ": earlier");
  }
};
struct LaterSlot {
  std::vector<std::string>* log = nullptr;
  ~LaterSlot() {
    if (log) log->push_back(CurrentThread()->procedure_name() + ": later");
  }
};

TEST(HaltTest, SlotsGoNewestFirstAtAnEndAndAtAHalt) {
  VirtualRuntime v;
  std::vector<std::string> log;  // guarded by the baton
  auto attach = [&log] {
    CurrentThread()->Slot<EarlierSlot>().log = &log;
    CurrentThread()->Slot<LaterSlot>().log = &log;
  };
  v.rt->StartMain("Main", [&] {
    attach();
    Start("Ends", attach, 0);
    Wait("the next event");  // "Ends" runs to its end meanwhile
    Halt();
  });
  AwaitIdle(*v.rt);
  v.rt->Wake(1);
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(log, (std::vector<std::string>{"Ends: later", "Ends: earlier", "Main: later",
                                           "Main: earlier"}));
}

TEST(HaltTest, NothingStartsAfterAHalt) {
  VirtualRuntime v;
  int started = -1;
  bool ran = false;
  v.rt->StartMain("Main", [&] {
    Start(
        "Queued", [&] { ran = true; }, 0);  // queued, never runs
    try {
      Halt();
    } catch (const HaltUnwind&) {
      started = Start(
          "Late", [] {}, 0);
      throw;
    }
  });
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(ran);
}

// A thread of two windows that closes each when asked, newest first.
struct TwoWindows {
  std::vector<std::string>* log;
  std::vector<std::string> stack{"Browse", "Form"};
  void Run() {
    const int self = CurrentThread()->number();
    bool close_asked = false;
    while (!stack.empty()) {
      TopWindowHooks hooks;
      hooks.close = [this, self, &close_asked] {
        log->push_back("close asked: " + stack.back());
        close_asked = true;
        Wake(self);
      };
      Runtime::Current()->SetTopWindow(hooks);
      close_asked = false;
      while (!close_asked) {
        if (Wait("the next event of " + stack.back()) == WaitResult::kClosing) return;
      }
      log->push_back("closed: " + stack.back());
      stack.pop_back();
    }
  }
};

TEST(ShutdownTest, ClosesTopWindowsFirstThenEndsRefusersAfterTheGrace) {
  VirtualRuntime v(/*grace=*/500);
  std::vector<std::string> log;
  TwoWindows polite{&log};
  std::string refuser_result;
  int started = -1;
  v.rt->StartMain("Main", [&] {
    Start(
        "Polite", [&] { polite.Run(); }, 0);
    Start(
        "Refuser",
        [&] {
          TopWindowHooks hooks;
          hooks.close = [&log] { log.push_back("close asked: Refuser"); };  // and ignored
          Runtime::Current()->SetTopWindow(hooks);
          while (Wait("the next event of its window") != WaitResult::kClosing) {
          }
          log.push_back("Refuser: closing");
        },
        0);
    Wait("the menu");  // Main's frame closes
    log.push_back("Main returns");
    v.rt->CloseRemainingThreads();
    started = Start(
        "Late", [] {}, 0);
    log.push_back("all closed");
  });
  AwaitIdle(*v.rt);
  v.rt->Wake(1);
  AwaitIdle(*v.rt);
  // The polite thread has ended; the refuser still waits within the grace.
  EXPECT_EQ(v.rt->DescribeThreads(),
            "thread 1 Main: waits on the other threads to end until 500\n"
            "thread 3 Refuser: waits on the next event of its window\n");
  v.clock.Advance(499);
  AwaitIdle(*v.rt);
  v.clock.Advance(1);
  v.rt->WaitUntilAllEnded();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Main returns", "close asked: Form", "close asked: Refuser", "closed: Form",
                     "close asked: Browse", "closed: Browse", "Refuser: closing", "all closed"}));
}

}  // namespace
}  // namespace runtime

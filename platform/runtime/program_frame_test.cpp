/*
 * Tests RunProgram end to end: the order in which modules are set up and shut down, which thread
 * runs the backend and which runs Main, that no runtime is left afterwards, and the exit code
 * after a halt during a set-up or in Main. The slow test runs each program in a death-test child,
 * so the process's real exit code can be checked.
 */
#include "platform/runtime/program_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace runtime {
namespace {

// A backend that notes where it ran.
class NotingBackend final : public WindowBackend {
 public:
  // Notes the calling thread before blocking in the inner backend, so the test can compare it with
  // the test thread, which is the main thread that RunProgram requires.
  void Run() override {
    ran_on = std::this_thread::get_id();
    inner.Run();
  }
  void Quit() override { inner.Quit(); }
  std::thread::id ran_on;
  NoWindowBackend inner;
};

TEST(ProgramFrameTest, SetUpInOrderMainOnThreadOneShutDownInReverse) {
  std::vector<std::string> log;  // guarded by the baton
  NotingBackend backend;
  Program program;
  program.backend = &backend;
  for (const char* name : {"drivers", "data"}) {
    program.modules.push_back({name,
                               [&log, name] {
                                 // Appends "!" when a set-up runs without the baton, so the
                                 // expected log also checks that set-ups hold the baton.
                                 log.push_back(std::string("set up ") + name +
                                               (Runtime::Current()->baton().HeldByMe() ? "" : "!"));
                               },
                               [&log, name] { log.push_back(std::string("shut down ") + name); }});
  }
  std::thread::id main_on;
  program.main = [&] {
    main_on = std::this_thread::get_id();
    log.push_back("Main on thread " + std::to_string(CurrentThread()->number()));
    // Browse queues behind Main and runs only once Main's thread gives up the baton in a wait,
    // here while the remaining threads close after Main returns; that is why it logs before any
    // shut-down.
    Start(
        "Browse", [&log] { log.push_back("Browse"); }, 25000);
  };
  EXPECT_EQ(RunProgram(program), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"set up drivers", "set up data", "Main on thread 1",
                                           "Browse", "shut down data", "shut down drivers"}));
  EXPECT_EQ(backend.ran_on, std::this_thread::get_id());
  EXPECT_NE(main_on, std::this_thread::get_id());
  // Once RunProgram returns, the runtime is gone, so a later test can create its own.
  EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST(ProgramFrameTest, HaltInSetUpSkipsMainAndShutsDownWhatWasSetUp) {
  std::vector<std::string> log;
  Program program;
  program.modules.push_back(
      {"one", [&] { log.push_back("set up one"); }, [&] { log.push_back("shut down one"); }});
  // The halt in "two"'s set-up means Main never runs and "two" is not shut down; only "one", which
  // was set up, shuts down.
  program.modules.push_back({"two", [] { Halt(); }, [&] { log.push_back("shut down two"); }});
  program.main = [&] { log.push_back("Main"); };
  EXPECT_EQ(RunProgram(program), kHaltExitCode);
  EXPECT_EQ(log, (std::vector<std::string>{"set up one", "shut down one"}));
}

// The process ends with the program's code: 0 when Main returns, 1 after a
// halt (the halts of the standard warning are failures).
TEST(ProgramFrameSlow, ProcessEndsWithZeroOrWithOneAfterAHalt) {
  // The threadsafe style re-runs the test binary for each child, so the child does not inherit
  // this process's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Program program;
        program.main = [] {
          Start(
              "Browse", [] { Wait("the next event"); }, 50000);
        };
        // The browse is asked to close; with no window it ends at the grace.
        program.runtime.shutdown_grace_hundredths = 1;
        std::exit(RunProgram(program));
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        Program program;
        program.main = [] {
          Start(
              "A", [] { Wait("the next event"); }, 0);
          Start(
              "B", [] { Wait("the next event"); }, 0);
          // A and B were queued by Start ahead of Main's new place, so they take their turns and
          // reach their waits before Main halts; the halt then unwinds all three, and the exit
          // code is 1.
          BatonYieldingWait();
          Halt();
        };
        std::exit(RunProgram(program));
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace runtime

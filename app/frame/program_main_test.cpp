// ProgramMain from start to end on the headless backend: the program runs
// on a thread of the test as it would on the process's main thread, and
// the test plays the user through the window system's input entry.

#include "app/frame/program_main.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/frame/main_frame.h"
#include "platform/windows/headless/headless_backend.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

using testing::RunLog;
using windows::RawInput;

// The open window captioned `caption`, waited for (0 after 20 s).
windows::WindowId WaitForWindow(const std::string& caption) {
  // Polls once a millisecond, up to 20000 times (about 20 s). It returns 0 if no open window ever
  // has that caption.
  for (int i = 0; i < 20000; ++i) {
    for (const windows::OpenWindowInfo& w : windows::OpenWindows()) {
      if (w.caption == caption) return w.id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

// Builds raw input and hands it to the window system's input entry, as a user's action would
// arrive.
void Send(windows::WindowId window, RawInput::Kind kind, int field = 0) {
  RawInput in;
  in.kind = kind;
  in.field = field;
  windows::Deliver(window, in);
}

// One way to end the program, with the exit code ProgramMain must return.
struct EndCase {
  std::string name;
  std::function<void(windows::WindowId frame)> end;
  int code = 0;
};

TEST(ProgramMain, EndsThroughEveryProceduresClosingRoutine) {
  // Exit and the close box end normally with 0. ReadMe halts on a started thread and About halts
  // on Main's own thread, and both give 1.
  const EndCase cases[] = {
      {"File > Exit", [](windows::WindowId f) { Send(f, RawInput::Kind::kMenu, kExitItem); }, 0},
      {"the frame's close box", [](windows::WindowId f) { Send(f, RawInput::Kind::kCloseBox); }, 0},
      {"a halt on a started thread",
       [](windows::WindowId f) { Send(f, RawInput::Kind::kMenu, -20); }, 1},
      {"a halt on Main's thread", [](windows::WindowId f) { Send(f, RawInput::Kind::kMenu, -22); },
       1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh environment, log and backend. The backend is removed again after the
    // program's thread has joined.
    testing::TestEnvironment env;
    RunLog log;
    windows::headless::HeadlessBackend backend;
    windows::InstallBackend(&backend);
    ProgramOptions options;
    options.procedures[ProcedureId::kBrowseSITLOG] = testing::WindowStub(log, "BrowseSITLOG");
    options.procedures[ProcedureId::kSplash] =
        testing::WindowStub(log, "Splash", windows::WindowKind::kMdiChildNoCaption);
    options.procedures[ProcedureId::kReadMe] = [] { windows::Halt("Stopped on a started thread"); };
    options.procedures[ProcedureId::kAbout] = [] { windows::Halt("Stopped on Main's thread"); };
    std::atomic<int> code{-1};
    // ProgramMain runs the window loop on the calling thread, so it gets a thread of its own here.
    // code is atomic because it is written there and read after join.
    std::thread program([&] { code = ProgramMain(options); });
    const windows::WindowId frame = WaitForWindow("Siteloft");
    // Waiting for both the browse and the splash makes each ending happen only after Main has
    // started them.
    ASSERT_NE(WaitForWindow("BrowseSITLOG"), 0u);
    ASSERT_NE(WaitForWindow("Splash"), 0u);
    ASSERT_NE(frame, 0u);
    c.end(frame);
    program.join();
    windows::InstallBackend(nullptr);

    EXPECT_EQ(code.load(), c.code);
    EXPECT_TRUE(windows::OpenWindows().empty());
    if (c.code == 0) {
      // Each procedure ended through its closing routine.
      EXPECT_EQ(log.Count("closed BrowseSITLOG"), 1);
      EXPECT_EQ(log.Count("closed Splash"), 1);
      EXPECT_EQ(settings::Read("Main", settings::kMaximize, ""), "No");
      EXPECT_NE(settings::Read("Main", settings::kWidth, ""), "");
      EXPECT_EQ(settings::Read("BrowseSITLOG", settings::kMaximize, ""), "No");
      EXPECT_EQ(settings::Read("Splash", settings::kMaximize, "<none>"), "<none>");
    } else {
      // No application code runs after a halt.
      EXPECT_EQ(log.Count("closed BrowseSITLOG"), 0);
      // Exactly one halt reached the backend.
      EXPECT_EQ(backend.halts().size(), 1u);
    }
    // The stored version is 1.5 after every ending, halts included.
    EXPECT_EQ(settings::Read(settings::kSystem, settings::kVersion, ""), "1.5");
  }
}

}  // namespace
}  // namespace sitlog

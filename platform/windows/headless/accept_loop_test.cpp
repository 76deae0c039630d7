// The accept loop on real procedure threads, driven by the headless driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"

namespace windows::headless {
namespace {

WindowDecl Simple(std::string caption, int timer = 0) {
  WindowDecl d;
  d.label = caption + "$WINDOW";
  d.caption = caption;
  d.rect = {{}, {}, 150, 100};
  d.resizable = true;
  d.timer = timer;
  d.controls = {{.field = 1, .kind = ControlKind::kButton, .text = "&Go"},
                {.field = 2, .kind = ControlKind::kButton, .text = "&Call"}};
  return d;
}

// Events seen by the procedures, written under the baton and read with it.
struct Log {
  std::vector<std::string> lines;
  void Add(const WindowModel& w, int e) {
    lines.push_back(w.decl().caption + ":" + event::Name(e) +
                    (w.Field() ? " " + std::to_string(w.Field()) : std::string()));
  }
  std::vector<std::string> Read(HeadlessDriver& d) {
    std::vector<std::string> copy;
    d.WithBaton([&] { copy = lines; });
    return copy;
  }
};

using Lines = std::vector<std::string>;

TEST(AcceptLoopTest, OpenWindowComesFirstAndCycledCloseKeepsTheWindow) {
  Log log;  // outlives the driver, whose end still runs handlers
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(Simple("One"));
    w.Open();
    int closes = 0;
    while (int e = w.Accept()) {
      log.Add(w, e);
      if (e == event::CloseWindow && ++closes == 1) w.Cycle();
    }
    log.lines.push_back("ended");
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("One").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(d.Window("One").exists());
  d.Window("One").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(d.Window("One").exists());
  EXPECT_EQ(log.Read(d), (Lines{"One:OpenWindow", "One:GainFocus", "One:CloseWindow",
                                "One:CloseWindow", "ended"}));
}

TEST(AcceptLoopTest, TimerAndSizedAreCoalesced) {
  Log log;  // outlives the driver, whose end still runs handlers
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(Simple("Timed", 100));
    w.Open();
    while (int e = w.Accept()) log.Add(w, e);
  });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(d.Advance(1000), "");  // ten periods pass while the thread waits
  DriverWindow win = d.Window("Timed");
  d.WithBaton([&] {
    // Nothing runs meanwhile: all three resizes wait in the queue at once.
    win.Resize(200, 120);
    win.Resize(210, 130);
    win.Resize(220, 140);
  });
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(d.Advance(100), "");
  EXPECT_EQ(log.Read(d), (Lines{"Timed:OpenWindow", "Timed:GainFocus", "Timed:Timer", "Timed:Sized",
                                "Timed:Timer"}));
  EXPECT_EQ(win.Prop(0, Prop::kWidth), 220);
  EXPECT_EQ(win.Prop(0, Prop::kHeight), 140);
}

TEST(AcceptLoopTest, DefaultActionsRunOnlyOnGoOn) {
  Log log;  // outlives the driver, whose end still runs handlers
  HeadlessDriver d;
  WindowDecl frame = Simple("Frame");
  frame.kind = WindowKind::kAppFrame;
  frame.menu_bar = {{.text = "&Window",
                     .items = {{.field = -17, .text = "T&ile", .action = StandardAction::kTile},
                               {.field = -6, .text = "E&xit", .action = StandardAction::kExit}}}};
  d.StartMain("Main", [&] {
    WindowModel w(frame);
    w.Open();
    int exits = 0;
    while (int e = w.Accept()) {
      log.Add(w, e);
      if (e == event::Accepted && w.Field() == -6 && ++exits == 1) w.Cycle();
    }
  });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow win = d.Window("Frame");
  win.Menu(-17);
  win.Menu(-6);  // cycled: no CloseWindow follows
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.backend().standard_actions(), std::vector<StandardAction>{StandardAction::kTile});
  win.Menu(-6);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(log.Read(d), (Lines{"Frame:OpenWindow", "Frame:GainFocus", "Frame:Accepted -17",
                                "Frame:Accepted -6", "Frame:Accepted -6", "Frame:CloseWindow"}));
}

// Input a window's own thread delivers to it (as a backend delivers the
// activation a window's opening brings) is taken at that thread's next
// Accept, though nothing wakes the thread for it; input from elsewhere
// still wakes it afterwards.
TEST(AcceptLoopTest, InputAWindowsOwnThreadDeliversIsTakenWithoutAWake) {
  Log log;
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(Simple("Own"));
    w.Open();
    while (int e = w.Accept()) {
      if (e == event::Accepted) log.Add(w, e);
      if (e == event::Accepted && w.Field() == 1) {
        RawInput click;
        click.kind = RawInput::Kind::kClick;
        click.field = 2;
        click.button = 1;
        Deliver(w.id(), click);
      }
    }
  });
  ASSERT_EQ(d.Settle(), "");
  for (int round = 1; round <= 3; ++round) {
    d.Window("Own").Click(1);
    ASSERT_EQ(d.Settle(), "") << round;
  }
  EXPECT_EQ(log.Read(d), (Lines{"Own:Accepted 1", "Own:Accepted 2", "Own:Accepted 1",
                                "Own:Accepted 2", "Own:Accepted 1", "Own:Accepted 2"}));
}

// What a waiting window's thread waits on names its caption and last event
// as they are at that wait, though the text is kept from wait to wait.
TEST(AcceptLoopTest, WaitNamesTheCaptionAndLastEventOfEachWait) {
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(Simple("Named"));
    w.Open();
    while (int e = w.Accept()) {
      if (e == event::Accepted && w.Field() == 2) w.SetText(0, Prop::kText, "Renamed");
    }
  });
  ASSERT_EQ(d.Settle(), "");
  const auto waits_on = [&](const std::string& what) {
    const std::string dump = d.runtime().DescribeThreads();
    return dump.find("waits on the next event of Named$WINDOW " + what) != std::string::npos;
  };
  EXPECT_TRUE(waits_on("\"Named\" (last event GainFocus 0)")) << d.runtime().DescribeThreads();
  DriverWindow win = d.Window("Named");
  // Button 2 renames the window.
  for (const auto& [button, reason] :
       std::vector<std::pair<int, std::string>>{{1, "\"Named\" (last event Accepted 1)"},
                                                {1, "\"Named\" (last event Accepted 1)"},
                                                {2, "\"Renamed\" (last event Accepted 2)"},
                                                {1, "\"Renamed\" (last event Accepted 1)"}}) {
    win.Click(button);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_TRUE(waits_on(reason)) << reason << "\n" << d.runtime().DescribeThreads();
  }
}

// Thread 2 shows "Lower" and, on "Call", posts itself an event and calls a
// procedure with window "Callee" directly.
void CallingProcedure(Log& log) {
  WindowModel w(Simple("Lower"));
  w.Open();
  while (int e = w.Accept()) {
    log.Add(w, e);
    if (e == event::Accepted && w.Field() == 2) {
      runtime::Post(event::Accepted, 1, 0);  // waits in Lower's queue
      WindowModel callee(Simple("Callee"));
      callee.Open();
      while (int ce = callee.Accept()) log.Add(callee, ce);
    }
  }
}

TEST(AcceptLoopTest, LowerWindowWaitsWhileItsCalleeRuns) {
  Log log;  // outlives the driver, whose end still runs handlers
  HeadlessDriver d;
  std::atomic<int> child{0};
  d.StartMain("Main", [&] {
    WindowModel w(Simple("Main"));
    w.Open();
    while (int e = w.Accept()) {
      log.Add(w, e);
      if (w.Event() == event::OpenWindow)
        child = runtime::Start(
            "Child", [&] { CallingProcedure(log); }, 0);
      // POST to another thread reaches its top window.
      if (e == event::Accepted && w.Field() == 1) runtime::Post(event::CloseWindow, 0, child);
    }
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Lower").Click(2);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_TRUE(d.Window("Callee").exists());
  d.Window("Lower").Click(1);  // blocked: dropped
  EXPECT_TRUE(d.Window("Lower").View().blocked);
  ASSERT_EQ(d.Settle(), "");
  d.Window("Main").Click(1);  // posts CloseWindow to thread 2's top window
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(d.Window("Callee").exists());
  EXPECT_FALSE(d.Window("Lower").View().blocked);
  const Lines lines = log.Read(d);
  const Lines lower_events({"Lower:OpenWindow", "Lower:GainFocus", "Lower:Accepted 2",
                            "Callee:OpenWindow", "Callee:GainFocus", "Callee:CloseWindow",
                            "Lower:Accepted 1", "Lower:GainFocus"});
  Lines seen;
  for (const std::string& l : lines) {
    if (l.rfind("Main:", 0) != 0) seen.push_back(l);
  }
  EXPECT_EQ(seen, lower_events);
}

// A window below its thread's top takes no input but can still be moved:
// its new place is what it shows and holds once it is top again, rather
// than the old one sent back to the screen.
TEST(AcceptLoopTest, WindowMovedWhileBlockedKeepsItsNewPlace) {
  Log log;  // outlives the driver, whose end still runs handlers
  Geometry after_call;
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(Simple("Lower"));
    w.Open();
    while (int e = w.Accept()) {
      log.Add(w, e);
      if (e == event::Accepted && w.Field() == 2) {
        {
          WindowModel callee(Simple("Callee"));
          callee.Open();
          while (callee.Accept()) {
          }
        }
        // The window is top again and has been shown.
        after_call = {
            static_cast<int>(w.Get(0, Prop::kXPos)), static_cast<int>(w.Get(0, Prop::kYPos)),
            static_cast<int>(w.Get(0, Prop::kWidth)), static_cast<int>(w.Get(0, Prop::kHeight))};
      }
    }
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Lower").Click(2);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_TRUE(d.Window("Lower").View().blocked);
  const Geometry moved{40, 30, 200, 120};
  RawInput in;
  in.kind = RawInput::Kind::kGeometry;
  in.geometry = moved;
  in.state = WindowState::kNormal;
  d.Window("Lower").Send(in);
  ASSERT_EQ(d.Settle(), "");
  d.Window("Callee").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  d.WithBaton([&] { EXPECT_EQ(after_call, moved); });
  EXPECT_EQ(d.Window("Lower").View().geometry, moved);
  const Lines lines = log.Read(d);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Lower:Sized"), 1);
}

TEST(AcceptLoopTest, ShutdownClosesWindowsTopFirstAndEndsRefusingOnes) {
  Log log;
  HeadlessDriver d(runtime::LocalDateTime{72687, 1}, /*grace_hundredths=*/300);
  d.StartMain("Main", [&] {
    {
      WindowModel w(Simple("Main"));
      w.Open();
      while (int e = w.Accept()) {
        if (e != event::OpenWindow) continue;
        runtime::Start(
            "Child",
            [&] {
              WindowModel a(Simple("A"));
              a.Open();
              while (int ae = a.Accept()) {
                if (ae == event::CloseWindow) log.Add(a, ae);
                if (ae == event::Accepted) {
                  WindowModel b(Simple("B"));
                  b.Open();
                  while (int be = b.Accept()) {
                    if (be == event::CloseWindow) log.Add(b, be);
                  }
                }
              }
            },
            0);
        runtime::Start(
            "Stubborn",
            [&] {
              WindowModel s(Simple("Stubborn"));
              s.Open();
              while (int se = s.Accept()) {
                if (se == event::CloseWindow) s.Cycle();
              }
              log.lines.push_back("Stubborn ended");
            },
            0);
      }
    }
    runtime::Runtime::Current()->CloseRemainingThreads();
    log.lines.push_back("Main ended");
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("A").Click(1);
  ASSERT_EQ(d.Settle(), "");
  d.Window("Main").CloseBox();
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(log.Read(d), (Lines{"B:CloseWindow", "A:CloseWindow"}));
  EXPECT_TRUE(d.Window("Stubborn").exists());
  ASSERT_EQ(d.Advance(300), "");
  EXPECT_EQ(log.Read(d), (Lines{"B:CloseWindow", "A:CloseWindow", "Stubborn ended", "Main ended"}));
  EXPECT_EQ(d.exit_code(), 0);
}

}  // namespace
}  // namespace windows::headless

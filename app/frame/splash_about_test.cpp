// Splash and About under Main on the headless driver: the version they
// show, every way the splash ends, and About on the frame's own thread.

#include "app/frame/splash_about.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

// Runs Main with the real Splash and About, so their windows, threads and saved places can be
// checked through the headless driver.
class SplashAboutTest : public ::testing::Test {
 protected:
  ~SplashAboutTest() override { InstallProcedures({}); }

  // Main with the real Splash and About and a stub "ReadMe" window;
  // `before` runs on Main's thread first.
  void Start(std::function<void()> before = {}) {
    ProcedureTable table;
    table[ProcedureId::kSplash] = Splash;
    table[ProcedureId::kAbout] = About;
    table[ProcedureId::kReadMe] = testing::WindowStub(log_, "ReadMe");
    InstallProcedures(std::move(table));
    // before runs ahead of ResetGlobals, so any files or settings it makes are in place when Main
    // starts.
    d_.StartMain("Main", [before] {
      if (before) before();
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d_.Settle(), "");
    frame_ = d_.Window("Siteloft");
    ASSERT_TRUE(frame_.exists());
  }
  // Found by its label, since the splash declares no caption.
  DriverWindow SplashWindow() { return d_.Window(kSplashWindowLabel); }
  void Settle() { ASSERT_EQ(d_.Settle(), ""); }
  // Returns -1 when no open window has that label.
  int ThreadOf(const std::string& label) {
    for (const windows::OpenWindowInfo& info : d_.Windows()) {
      if (info.label == label) return info.thread;
    }
    return -1;
  }

  testing::TestEnvironment env_;
  testing::RunLog log_;
  HeadlessDriver d_;
  DriverWindow frame_{nullptr, 0};
};

// The version shown comes from the program, not from settings. A fresh start, stored 1.4 settings,
// and stored 1.4 with an unconvertible old file all show "Version 1.5".
TEST(SplashAboutTableTest, SplashAndAboutShowThisVersionWhateverIsStored) {
  struct Case {
    std::string name;
    std::optional<std::string> stored_version;
    bool old_file;  // the earlier version's location file, its upgrade missing
  };
  const Case cases[] = {
      {"a fresh start", std::nullopt, false},
      {"settings of 1.4", "1.4", false},
      {"settings of 1.4 and an old file that cannot be converted", "1.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    if (c.stored_version) settings::Write(settings::kSystem, settings::kVersion, *c.stored_version);
    HeadlessDriver d;
    // Answers message boxes with OK, so a message shown while starting does not leave Main
    // waiting.
    d.AnswerMessage("", windows::button::Ok);
    ProcedureTable table;
    table[ProcedureId::kSplash] = Splash;
    table[ProcedureId::kAbout] = About;
    InstallProcedures(std::move(table));
    const bool old_file = c.old_file;
    d.StartMain("Main", [old_file] {
      // The old file is made on Main's thread before ResetGlobals and Main, as the start would
      // find it on disk.
      if (old_file) testing::MakeOldFile(OldSITLOG());
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow splash = d.Window(kSplashWindowLabel);
    ASSERT_TRUE(splash.exists());
    EXPECT_EQ(splash.Control(kSplashVersion).text, "Version 1.5");
    d.Window("Siteloft").Menu(kAboutItem);
    ASSERT_EQ(d.Settle(), "");
    DriverWindow about = d.Window("About");
    ASSERT_TRUE(about.exists());
    EXPECT_EQ(about.Control(kAboutVersion).text, "Version 1.5");
    about.Click(kAboutOk);
    ASSERT_EQ(d.Settle(), "");
    // Closing the frame ends Main, so the next case starts with a fresh driver and environment.
    d.Window("Siteloft").CloseBox();
    ASSERT_EQ(d.Settle(), "");
  }
  InstallProcedures({});
}

// Each case acts once on a freshly started splash, then checks whether the splash is gone.
TEST(SplashAboutTableTest, TheSplashEndsOnAClickAMenuChoiceOrItsTimeButNotOnAKey) {
  struct Case {
    std::string name;
    std::function<void(HeadlessDriver&, DriverWindow&, DriverWindow&)> act;
    bool closes;
  };
  // Field numbers from Face: 3 is the logo, 2 the inner panel and 4 the name text.
  const int kLogo = 3, kPanel = 2, kText = 4;
  // Button 1 is a left click and button 2 a right click, matching the case names.
  auto click = [](int field, int button) {
    return [=](HeadlessDriver&, DriverWindow&, DriverWindow& s) { s.Click(field, button); };
  };
  auto double_click = [](int field) {
    return [=](HeadlessDriver&, DriverWindow&, DriverWindow& s) {
      s.Key(field, windows::key::DoubleClick);
    };
  };
  // Moves the driver's clock forward by the given hundredths, so the splash's timer can be tested
  // at its boundary.
  auto wait = [](int hundredths) {
    return [=](HeadlessDriver& d, DriverWindow&, DriverWindow&) {
      ASSERT_EQ(d.Advance(hundredths), "");
    };
  };
  const Case cases[] = {
      {"a left click on the logo", click(kLogo, 1), true},
      {"a left click on a panel", click(kPanel, 1), true},
      {"a right click on a text", click(kText, 2), true},
      {"a right click on the logo", click(kLogo, 2), true},
      {"a double-click on a panel", double_click(kPanel), true},
      {"a double-click on a text", double_click(kText), true},
      {"299 hundredths", wait(kSplashTime - 1), false},
      {"300 hundredths", wait(kSplashTime), true},
      {"a key press",
       [](HeadlessDriver&, DriverWindow&, DriverWindow& s) { s.Key(kLogo, 'A', "a"); }, false},
      {"the frame's first menu choice",
       [](HeadlessDriver&, DriverWindow& frame, DriverWindow&) { frame.Menu(kReadMeItem); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestEnvironment env;
    testing::RunLog log;
    HeadlessDriver d;
    ProcedureTable table;
    table[ProcedureId::kSplash] = Splash;
    table[ProcedureId::kReadMe] = testing::WindowStub(log, "ReadMe");
    InstallProcedures(std::move(table));
    d.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d.Settle(), "");
    DriverWindow frame = d.Window("Siteloft");
    DriverWindow splash = d.Window(kSplashWindowLabel);
    ASSERT_TRUE(splash.exists());
    c.act(d, frame, splash);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(d.Window(kSplashWindowLabel).exists(), !c.closes);
    if (c.closes) {
      // Later closes find no window: the other windows stay.
      const std::size_t open = d.Windows().size();
      // The timer's period passes again and ReadMe is chosen. The frame must survive, and the
      // window count must not fall, since ReadMe may only add a window.
      ASSERT_EQ(d.Advance(kSplashTime), "");
      frame.Menu(kReadMeItem);
      ASSERT_EQ(d.Settle(), "");
      EXPECT_TRUE(d.Window("Siteloft").exists());
      EXPECT_GE(d.Windows().size(), open);
    }
    frame.CloseBox();
    ASSERT_EQ(d.Settle(), "");
  }
  InstallProcedures({});
}

// The splash saves no settings section. After it closes and the program ends, no position is
// stored under "Splash".
TEST_F(SplashAboutTest, SplashKeepsNoSection) {
  Start();
  ASSERT_TRUE(SplashWindow().exists());
  SplashWindow().Click(3);
  Settle();
  frame_.CloseBox();
  Settle();
  EXPECT_EQ(settings::Read("Splash", settings::kXPosit, "<none>"), "<none>");
}

// About runs on the frame's thread as a top-level window, while the splash is an MDI child. The
// frame ignores input while About is open. About's place is saved on close and restored when it
// next opens.
TEST_F(SplashAboutTest, AboutRunsOnTheFramesThread) {
  Start();
  frame_.Menu(kAboutItem);
  Settle();
  DriverWindow about = d_.Window("About");
  ASSERT_TRUE(about.exists());
  EXPECT_EQ(ThreadOf(kAboutWindowLabel), ThreadOf("MAIN$APPFRAME"));
  EXPECT_TRUE(about.Control(kAboutOk).is_default);
  for (const windows::OpenWindowInfo& info : d_.Windows()) {
    if (info.label == kAboutWindowLabel) {
      EXPECT_EQ(info.kind, windows::WindowKind::kTopLevel);
    }
    if (info.label == kSplashWindowLabel) {
      EXPECT_EQ(info.kind, windows::WindowKind::kMdiChildNoCaption);
    }
  }
  // The frame takes no input meanwhile.
  frame_.Menu(kReadMeItem);
  Settle();
  EXPECT_EQ(log_.Count("ReadMe"), 0);
  about.Move(40, 30);
  Settle();
  about.Click(kAboutOk);
  Settle();
  EXPECT_FALSE(d_.Window("About").exists());
  // Positions are stored as strings under the procedure's name, "About".
  EXPECT_EQ(settings::Read("About", settings::kXPosit, "<none>"), "40");
  EXPECT_EQ(settings::Read("About", settings::kYPosit, "<none>"), "30");
  // The frame takes input again, and About opens where it was left.
  frame_.Menu(kReadMeItem);
  Settle();
  EXPECT_EQ(log_.Count("ReadMe"), 1);
  frame_.Menu(kAboutItem);
  Settle();
  about = d_.Window("About");
  ASSERT_TRUE(about.exists());
  // The reopened About takes the place saved when it closed, not a centred one.
  EXPECT_EQ(about.View().geometry.x, 40);
  EXPECT_EQ(about.View().geometry.y, 30);
}

}  // namespace
}  // namespace sitlog

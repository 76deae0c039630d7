// The procedure skeleton, with small test procedures of one window and two
// files on the probe driver, run on the headless backend.

#include "app/standard/procedure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/standard/probe_files_for_test.h"
#include "app/standard/window_position.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/bind.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

using testing::Alpha;
using testing::Beta;
using windows::ControlKind;
using windows::WindowDecl;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace event = windows::event;

// Field 1 is a two-digit number entry, 2 is Call, 3 is OK and 4 is Cancel; the label is the
// caption with "$WINDOW" appended, and the tests find windows by caption.
WindowDecl TestWindow(std::string caption) {
  return {
      .label = caption + "$WINDOW",
      .caption = caption,
      .rect = {{}, {}, 160, 60},
      .controls =
          {
              {.field = 1, .kind = ControlKind::kEntry, .rect = {4, 4, 60, 12}, .picture = "@N2"},
              {.field = 2, .kind = ControlKind::kButton, .text = "&Call", .rect = {4, 20, 40, 14}},
              {.field = 3, .kind = ControlKind::kButton, .text = "OK", .rect = {50, 20, 40, 14}},
              {.field = 4,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {100, 20, 40, 14}},
          },
  };
}

// What a test procedure saw, read by the test after settling.
struct Seen {
  // Starts at -1 so a test can tell that the procedure never reached the point that writes it.
  std::int32_t local_request = -1;
  std::int32_t original_request = -1;
  int keycode_after_entry = -1;
  int redisplays = 0;
  // Kept in step with force_refresh_at_redisplay, so index i in both vectors describes the same
  // redisplay.
  std::vector<int> redisplay_events;  // the event each redisplay ran for
  std::vector<bool> force_refresh_at_redisplay;
  int call_clicks = 0;
  std::vector<std::int32_t> callee_answers;
  bool alpha_open_after_callee = false;
  std::int32_t alpha_count_after_callee = -1;
};

// A procedure of one window over Alpha and Beta: "Call" calls `callee`
// directly with request 2, OK answers 1, Cancel ends without an answer.
void TestProcedure(const std::string& caption, Seen& seen,
                   const std::function<void()>& callee = {}) {
  // Sampled right after construction, so the requests and the key code are the values the
  // Procedure left on entry.
  Procedure p(caption, {&Alpha(), &Beta()});
  seen.local_request = p.LocalRequest;
  seen.original_request = p.OriginalRequest;
  seen.keycode_after_entry = windows::KeyCode();
  // Opens Alpha and Beta before the window is declared; the open and close counts in the tests
  // come from this call and the procedure's end.
  p.OpenFiles();
  // The entry reads and writes this local through SetUse, so it must outlive the Accept loop.
  std::int32_t number = 5;
  windows::WindowModel& w = p.DeclareWindow(TestWindow(caption));
  w.SetUse(1, windows::Use::Number(&number));
  // Records, at each redisplay, the event that caused it and whether ForceRefresh was set.
  p.SetBeforeRedisplay([&] {
    ++seen.redisplays;
    seen.redisplay_events.push_back(p.window().Event());
    seen.force_refresh_at_redisplay.push_back(p.ForceRefresh);
  });
  p.OpenWindow();
  // Accept returns 0 once the window has closed, which ends the loop; each event passes through
  // TakeStandardEvent before the switch looks at it.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    if (e != event::Accepted) continue;
    switch (w.Field()) {
      case 2:
        ++seen.call_clicks;
        if (callee) {
          // Runs the callee on this thread with kRequestChange and keeps its response; the file
          // state is sampled as soon as it returns.
          seen.callee_answers.push_back(CallProcedure(kRequestChange, callee));
          seen.alpha_open_after_callee = records::ThisThreadFiles().For(Alpha()).is_open();
          seen.alpha_count_after_callee = Alpha().use_count();
        }
        break;
      case 3:
        // Only OK sets a response before the close; Cancel leaves it unset, and callers then get
        // kResponseCancelled.
        p.LocalResponse = kResponseCompleted;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      case 4:
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

class ProcedureTest : public ::testing::Test {
 protected:
  // Keys for the interposer's counts, one per file declaration.
  const void* alpha() const { return static_cast<const records::FileDecl*>(&Alpha()); }
  const void* beta() const { return static_cast<const records::FileDecl*>(&Beta()); }
  testing::TestEnvironment env_;
  records::ScopedInterposer interposer_;
};

// Outer is called with Insert and its Call button runs Inner, which uses the same two files on the
// same thread.
TEST_F(ProcedureTest, TwoProceduresOnOneThreadShareOneOpen) {
  HeadlessDriver d;
  Seen outer, inner;
  std::int32_t answer = 0;
  bool alpha_open_at_end = true;
  d.StartMain("Main", [&] {
    answer = CallProcedure(kRequestInsert, [&] {
      TestProcedure("Outer", outer, [&] { TestProcedure("Inner", inner); });
    });
    alpha_open_at_end = records::ThisThreadFiles().For(Alpha()).is_open();
  });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow outer_window = d.Window("Outer");
  outer_window.Click(2);
  ASSERT_EQ(d.Settle(), "");
  DriverWindow inner_window = d.Window("Inner");
  ASSERT_TRUE(inner_window.exists());
  // Inner asked for the same files, yet each was opened only once.
  EXPECT_EQ(interposer_->Count(di::OpOpen, alpha()), 1);
  EXPECT_EQ(interposer_->Count(di::OpOpen, beta()), 1);

  inner_window.Click(3);  // OK: the callee answers 1
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(interposer_->Count(di::OpClose, alpha()), 0);  // the caller still uses it
  outer_window.Click(4);                                   // Cancel: no answer
  ASSERT_EQ(d.Settle(), "");

  EXPECT_EQ(outer.local_request, kRequestInsert);
  EXPECT_EQ(outer.original_request, kRequestInsert);
  EXPECT_EQ(inner.local_request, kRequestChange);
  EXPECT_EQ(outer.callee_answers, std::vector<std::int32_t>{kResponseCompleted});
  EXPECT_TRUE(outer.alpha_open_after_callee);
  // Once the callee has ended, the caller is again the only user of Alpha.
  EXPECT_EQ(outer.alpha_count_after_callee, 1);
  EXPECT_EQ(answer, kResponseCancelled);  // ended without an answer
  EXPECT_FALSE(alpha_open_at_end);
  EXPECT_EQ(interposer_->Count(di::OpOpen, alpha()), 1);
  // The single close happens when Outer ends, not when Inner ends.
  EXPECT_EQ(interposer_->Count(di::OpClose, alpha()), 1);
  EXPECT_EQ(interposer_->Count(di::OpClose, beta()), 1);
  EXPECT_EQ(d.exit_code(), 0);
}

TEST_F(ProcedureTest, ARightButtonKeyCodePendingAtEntryIsDropped) {
  HeadlessDriver d;
  Seen right, left;
  d.StartMain("Main", [&] {
    // Each Procedure is made in its own block, so it is destroyed before the next key code is set.
    windows::SetKeyCode(windows::key::RightButton);
    {
      Procedure p("Right", {});
      right.keycode_after_entry = windows::KeyCode();
    }
    windows::SetKeyCode(windows::key::LeftButton);
    {
      Procedure p("Left", {});
      left.keycode_after_entry = windows::KeyCode();
    }
  });
  ASSERT_EQ(d.Settle(), "");
  // A pending right-button code is cleared to 0, while a left-button code survives entry.
  EXPECT_EQ(right.keycode_after_entry, 0);
  EXPECT_EQ(left.keycode_after_entry, windows::key::LeftButton);
}

TEST_F(ProcedureTest, WhileADirectCalleeRunsTheCallersWindowGetsNoEvents) {
  HeadlessDriver d;
  Seen outer, inner;
  d.StartMain("Main",
              [&] { TestProcedure("Outer", outer, [&] { TestProcedure("Inner", inner); }); });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow outer_window = d.Window("Outer");
  outer_window.Click(2);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_EQ(outer.call_clicks, 1);
  // While Inner runs, Outer is shown blocked; the Call and Cancel clicks below are neither counted
  // nor close it.
  EXPECT_TRUE(outer_window.View().blocked);
  outer_window.Click(2);
  outer_window.Click(4);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(outer.call_clicks, 1);
  EXPECT_TRUE(d.Window("Outer").exists());
  d.Window("Inner").Click(4);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(outer_window.View().blocked);
  // Inner ended through Cancel, so the direct call returned kResponseCancelled.
  EXPECT_EQ(outer.callee_answers, std::vector<std::int32_t>{kResponseCancelled});
  outer_window.Click(4);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(d.Window("Outer").exists());
}

TEST_F(ProcedureTest, OpenWindowRedisplaysOnceAndFocusesField1AndGainFocusForcesARefresh) {
  HeadlessDriver d;
  Seen seen, other;
  d.StartMain("Main", [&] {
    // A second procedure on its own thread gives Mine a window to lose focus to and regain it
    // from.
    runtime::Start(
        "Other", [&] { TestProcedure("Other", other); }, 25000);
    TestProcedure("Mine", seen);
  });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow mine = d.Window("Mine");
  ASSERT_FALSE(seen.redisplay_events.empty());
  // The first redisplay is for OpenWindow and runs without ForceRefresh; the entry shows 5 in its
  // two-digit picture as " 5".
  EXPECT_EQ(seen.redisplay_events.front(), event::OpenWindow);
  EXPECT_FALSE(seen.force_refresh_at_redisplay.front());
  EXPECT_EQ(mine.View().focus, 1);
  EXPECT_EQ(mine.Shown(1), " 5");

  // A second OpenWindow only moves the focus back to field 1.
  mine.Focus(3);
  ASSERT_EQ(d.Settle(), "");
  // A repeated OpenWindow must add no redisplay and only bring the focus back to field 1.
  windows::PostToWindow(mine.id(), event::OpenWindow, 0);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(
      std::count(seen.redisplay_events.begin(), seen.redisplay_events.end(), event::OpenWindow), 1);
  EXPECT_EQ(mine.View().focus, 1);

  // Every GainFocus and Sized redisplays with ForceRefresh set.
  d.Window("Other").Activate();
  ASSERT_EQ(d.Settle(), "");
  mine.Activate();
  mine.Resize(200, 80);
  ASSERT_EQ(d.Settle(), "");
  int gain_focus = 0, sized = 0;
  // Walks the parallel vectors by index, so a failure names the redisplay that lacked
  // ForceRefresh.
  for (std::size_t i = 0; i < seen.redisplay_events.size(); ++i) {
    const int e = seen.redisplay_events[i];
    if (e == event::GainFocus) ++gain_focus;
    if (e == event::Sized) ++sized;
    if (e == event::GainFocus || e == event::Sized) {
      EXPECT_TRUE(seen.force_refresh_at_redisplay[i]) << i;
    }
  }
  // Activating Other and then Mine gives at least one GainFocus, and the single Resize gives
  // exactly one Sized.
  EXPECT_GE(gain_focus, 1);
  EXPECT_EQ(sized, 1);
  mine.Click(4);
  d.Window("Other").Click(4);
  ASSERT_EQ(d.Settle(), "");
}

TEST_F(ProcedureTest, RejectedBeepsRedisplaysTheControlAndFocusesItAgain) {
  HeadlessDriver d;
  Seen seen;
  d.StartMain("Main", [&] { TestProcedure("Mine", seen); });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow mine = d.Window("Mine");
  mine.Focus(3);
  // "x1" does not fit the number entry: one beep, the shown value goes back to " 5", and the focus
  // returns to field 1 although it was on 3.
  mine.Type(1, "x1");
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.beeps(), 1);
  EXPECT_EQ(mine.Shown(1), " 5");
  EXPECT_EQ(mine.View().focus, 1);
  mine.Click(4);
  ASSERT_EQ(d.Settle(), "");
}

TEST_F(ProcedureTest, RedisplayDoesNothingDuringTheAcceptAllPass) {
  HeadlessDriver d;
  int redisplays = 0;
  int in_pass = -1;
  bool completed = false;
  d.StartMain("Main", [&] {
    Procedure p("Pass", {});
    std::int32_t number = 5;
    windows::WindowModel& w = p.DeclareWindow(TestWindow("Pass"));
    w.SetUse(1, windows::Use::Number(&number));
    p.SetBeforeRedisplay([&] { ++redisplays; });
    p.OpenWindow();
    while (int e = w.Accept()) {
      p.TakeStandardEvent();
      // OK calls Select, which starts the accept-all pass; field 1's Accepted during that pass has
      // kAcceptAll set on the window.
      if (e == event::Accepted && w.Field() == 3) w.Select();
      if (e == event::Accepted && w.Field() == 1 && w.Get(0, windows::Prop::kAcceptAll) != 0) {
        const int before = redisplays;
        p.RedisplayWindow();
        // The number of redisplays RedisplayWindow added during the pass; the test requires 0.
        in_pass = redisplays - before;
      }
      // Completed comes at the end of the pass and is the only way this loop closes the window.
      if (e == event::Completed) {
        completed = true;
        runtime::Post(event::CloseWindow, 0, 0);
      }
    }
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Pass").Click(3);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(completed);
  EXPECT_EQ(in_pass, 0);
}

// File names are bound only while the Procedure exists: the lowercase "alp:name" is found, and
// ALP:Notes is bound but BET:Notes is not.
TEST_F(ProcedureTest, AProcedureBindsItsFilesForAsLongAsItRuns) {
  HeadlessDriver d;
  bool field_bound = false, memo_bound = false, other_memo_bound = true;
  bool bound_after = true;
  d.StartMain("Main", [&] {
    {
      Procedure p("Binder", {&Alpha(), &Beta()});
      p.OpenFiles();
      field_bound = records::LookupBound("alp:name").has_value();
      memo_bound = records::LookupBound("ALP:Notes").has_value();
      other_memo_bound = records::LookupBound("BET:Notes").has_value();
    }
    // Looked up after p's block has ended, so it must no longer be bound.
    bound_after = records::LookupBound("ALP:Name").has_value();
  });
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(field_bound);
  EXPECT_TRUE(memo_bound);
  EXPECT_FALSE(other_memo_bound);
  EXPECT_FALSE(bound_after);
}

// While a file closes, is the procedure's view still open?
records::View* g_watched_view = nullptr;
std::vector<bool>* g_view_open_at_close = nullptr;
// Passes every driver call on unchanged; on each close it first records whether the watched view
// is still open.
std::intptr_t SpyEntry(std::int32_t code, di::FileBlock* block, const std::intptr_t* args) {
  if (code == di::OpClose && g_watched_view != nullptr) {
    g_view_open_at_close->push_back(g_watched_view->is_open());
  }
  return di::ProbeDriverEntry(code, block, args);
}

TEST_F(ProcedureTest, ViewsCloseBeforeFiles) {
  static const records::ViewDecl kAlphaView{&Alpha(), {1}, true};
  std::vector<bool> view_open_at_close;
  g_view_open_at_close = &view_open_at_close;
  // Installed before the driver starts and restored after Settle, so only this test's closes go
  // through the spy.
  testing::ProbeFilesEntry() = &SpyEntry;
  HeadlessDriver d;
  bool view_was_open = false;
  d.StartMain("Main", [&] {
    Procedure p("Viewer", {&Alpha()});
    p.OpenFiles();
    records::FileSetKey({Alpha(), 0});
    // The view belongs to p, which closes it when the procedure ends.
    records::View& view = p.AddView(kAlphaView);
    view.Open(0x42);
    view_was_open = view.is_open();
    g_watched_view = &view;
    p.DeclareWindow(TestWindow("Viewer"));
    p.OpenWindow();
  });  // CloseProcedure runs as the procedure returns
  ASSERT_EQ(d.Settle(), "");
  g_watched_view = nullptr;
  testing::ProbeFilesEntry() = &di::ProbeDriverEntry;
  EXPECT_TRUE(view_was_open);
  // Exactly one close reached the driver, Alpha's, and by then the view was already closed.
  EXPECT_EQ(view_open_at_close, std::vector<bool>{false});
}

TEST_F(ProcedureTest, AProcedureHaltedWhileOpeningItsFilesOpensAndClosesNoWindow) {
  // The first open of Beta fails; Alpha comes first in the list and has already opened.
  interposer_->FailNth(di::OpOpen, beta(), 1, di::ErrInvalidRecordDeclaration);
  HeadlessDriver d;
  // Answers the "Invalid File" message with OK so that the halt can go on.
  d.AnswerMessage("Invalid File", windows::button::Ok);
  Seen seen;
  // A procedure that keeps a window section: the halt must not write it.
  const std::string name(settings::kSelectCategories);
  // The name must be one whose window position is kept, or the settings check below would prove
  // nothing.
  ASSERT_TRUE(KeepsWindowSection(name));
  d.StartMain("Main", [&] { TestProcedure(name, seen); });
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.halt_text(), "Invalid File!");
  EXPECT_NE(d.exit_code(), 0);
  EXPECT_TRUE(d.backend().Windows().empty());
  EXPECT_EQ(seen.redisplays, 0);
  // Neither the X position nor the maximize key was written under the procedure's section.
  for (std::string_view key : {settings::kXPosit, settings::kMaximize}) {
    EXPECT_EQ(settings::Read(name, key, "<none>"), "<none>") << key;
  }
  // Alpha was open; the platform closes it as the thread unwinds, once.
  EXPECT_EQ(interposer_->Count(di::OpClose, alpha()), 1);
}

}  // namespace
}  // namespace sitlog

// Modal requests, halts and hangs under the headless driver.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"

namespace windows::headless {
namespace {

// Builds a window with one button at field 1. The label is the caption plus "$WINDOW", so
// HeadlessDriver::Window can find the window by either one.
WindowDecl OneButton(std::string caption) {
  WindowDecl d;
  d.label = caption + "$WINDOW";
  d.caption = caption;
  d.rect = {{}, {}, 120, 60};
  d.controls = {{.field = 1, .kind = ControlKind::kButton, .text = "&Ask"}};
  return d;
}

// Holds results copied out of the procedure's thread. popup starts at -1 and message at 0, so an
// answer that never arrives shows up in the comparisons.
struct Answers {
  int message = 0;
  int popup = -1;
  std::optional<std::string> file;
  bool print = false;
  std::string clip;
};

TEST(ModalTest, ScriptedAnswersReachTheirThreadAndEveryBoxIsLogged) {
  Answers got;
  HeadlessDriver d;
  // The path is 11 + 120 + 13 = 144 characters, which checks that FileDialog's answer is not cut
  // short.
  const std::string long_path = "/home/user/" + std::string(120, 'x') + "/bookmark.htm";
  // Scripted answers are queued before the procedure runs, and this message answer is matched by
  // its caption.
  d.AnswerMessage("Confirm Delete", button::Cancel);
  d.AnswerPopup(2);
  d.AnswerFile(long_path);
  d.AnswerPrintSetup(true);
  d.backend().set_clipboard("http://example.com/");
  d.StartMain("Main", [&] {
    WindowModel w(OneButton("Asker"));
    w.Open();
    while (int e = w.Accept()) {
      if (e != event::Accepted) continue;
      got.message = Message("Are you sure?", "Confirm Delete", Icon::kQuestion,
                            button::Ok | button::Cancel, button::Cancel);
      got.popup = Popup("&Insert|-|~&Change|&Delete");
      got.file = FileDialog("Choose a File", "bookmark.htm", "All Files|*.*");
      got.print = PrintSetup();
      got.clip = GetClipboard();
      SetClipboard("copied");
      Beep();
    }
  });
  // The first Settle lets thread 1 open its window and wait in Accept, so the click below has a
  // window to land on.
  ASSERT_EQ(d.Settle(), "");
  d.Window("Asker").Click(1);
  ASSERT_EQ(d.Settle(), "");
  // got is written on the procedure's thread, so it is read only while the run baton is held.
  d.WithBaton([&] {
    EXPECT_EQ(got.message, button::Cancel);
    EXPECT_EQ(got.popup, 2);
    // The whole path comes back, however long.
    EXPECT_EQ(got.file, long_path);
    EXPECT_TRUE(got.print);
    EXPECT_EQ(got.clip, "http://example.com/");
  });
  EXPECT_EQ(d.clipboard(), "copied");
  EXPECT_EQ(d.beeps(), 1);
  const std::vector<ModalLogEntry> log = d.Log();
  // There are four entries, for the message, popup, file and print setup, because clipboard access
  // and Beep add no log entries.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].request.caption, "Confirm Delete");
  EXPECT_EQ(log[0].request.text, "Are you sure?");
  EXPECT_EQ(log[0].request.icon, Icon::kQuestion);
  EXPECT_EQ(log[0].request.buttons, button::Ok | button::Cancel);
  EXPECT_EQ(log[0].request.default_button, button::Cancel);
  EXPECT_EQ(log[1].request.text, "&Insert|-|~&Change|&Delete");
  EXPECT_EQ(log[2].request.filter, "All Files|*.*");
  EXPECT_EQ(log[3].request.kind, ModalRequest::Kind::kPrintSetup);
}

TEST(ModalTest, UnansweredRequestFailsSettleByNameAndBlocksOnlyItsThread) {
  std::atomic<bool> after_message{false};
  int other_clicks = 0;
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(OneButton("Main"));
    w.Open();
    while (int e = w.Accept()) {
      if (e == event::OpenWindow) {
        // The Asker window runs on its own thread, started when Main opens, and the settle report
        // below names it thread 2.
        runtime::Start(
            "Asker",
            [&] {
              WindowModel a(OneButton("Asker"));
              a.Open();
              while (int ae = a.Accept()) {
                if (ae == event::Accepted) {
                  Message("Disk is full", "Export", Icon::kHand);
                  after_message = true;
                }
              }
            },
            0);
      }
      if (e == event::Accepted) ++other_clicks;
    }
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Asker").Click(1);
  // No answer was scripted, so once every thread waits, Settle returns the request described by
  // its caption and text instead of "".
  EXPECT_EQ(d.Settle(), "unanswered MESSAGE \"Export\": Disk is full (thread 2)\n");
  // The asking window takes no input; the other thread's window goes on.
  EXPECT_TRUE(d.Window("Asker").View().blocked);
  // Both clicks go out before settling. The click on the blocked Asker window is dropped: after
  // the answer no second message appears and the log keeps one entry. The click on Main raises
  // other_clicks.
  d.Window("Asker").Click(1);
  d.Window("Main").Click(1);
  (void)d.Settle();
  d.WithBaton([&] { EXPECT_EQ(other_clicks, 1); });
  EXPECT_FALSE(after_message);
  const std::vector<ModalLogEntry> pending = d.backend().Pending();
  ASSERT_EQ(pending.size(), 1u);
  // Answering by the pending entry's id lets Message return Ok, so the Asker thread sets
  // after_message and its window unblocks.
  d.backend().Answer(pending[0].id, ModalAnswer{button::Ok, std::nullopt});
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(after_message);
  EXPECT_FALSE(d.Window("Asker").View().blocked);
  EXPECT_EQ(d.Log().size(), 1u);
}

TEST(ModalTest, HaltDuringAModalWaitUnwindsEveryThread) {
  std::atomic<bool> ran_after{false};
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    WindowModel w(OneButton("Main"));
    w.Open();
    while (int e = w.Accept()) {
      if (e == event::OpenWindow) {
        runtime::Start(
            "Asker",
            [&] {
              WindowModel a(OneButton("Asker"));
              a.Open();
              // Nothing is scripted for this Yes/No question, so it stays pending until the halt.
              Message("Waiting forever", "Question", Icon::kQuestion, button::Yes | button::No);
              ran_after = true;
            },
            0);
      }
      // With "Disk Error" answered Abort, Stop halts the program. The check that ran_after stays
      // false requires that neither the Asker line after Message nor the end of Main's loop ever
      // runs.
      if (e == event::Accepted) Stop("Disk Error");
      ran_after = ran_after || e == event::CloseWindow;
    }
    ran_after = true;
  });
  d.AnswerMessage("Disk Error", button::Abort);
  EXPECT_NE(d.Settle(), "");  // the question stays unanswered
  d.Window("Main").Click(1);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(ran_after);
  EXPECT_TRUE(OpenWindows().empty());
  EXPECT_EQ(d.halt_text(), "Disk Error");
  EXPECT_EQ(d.exit_code(), runtime::kHaltExitCode);
  EXPECT_TRUE(d.backend().Pending().empty());  // the question was withdrawn
}

TEST(ModalTest, StopIgnoredReturns) {
  bool returned = false;
  HeadlessDriver d;
  // An Ignore answer makes Stop return, so the procedure goes on and the program exits with 0.
  d.AnswerMessage("Careful", button::Ignore);
  d.StartMain("Main", [&] {
    Stop("Careful");
    returned = true;
  });
  ASSERT_EQ(d.Settle(), "");
  d.WithBaton([&] { EXPECT_TRUE(returned); });
  EXPECT_EQ(d.exit_code(), 0);
}

TEST(ModalTest, StuckProcedureGetsADumpNamingItsThreadWindowAndEvent) {
  std::atomic<bool> release{false};
  HeadlessDriver d;
  d.StartMain("BrowseStuck", [&] {
    WindowModel w(OneButton("Stuck Browse"));
    w.Open();
    while (int e = w.Accept()) {
      // The procedure busy-waits on release, so thread 1 never gets back to Accept and Settle can
      // only time out.
      if (e == event::Accepted) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  ASSERT_EQ(d.Settle(), "");
  d.Window("Stuck Browse").Click(1);
  // A 200 ms limit keeps the timeout short. The dump must name the thread, its window label and
  // the last event with its field.
  const std::string dump = d.Settle(std::chrono::milliseconds(200));
  // Released right after the dump is taken, before any expectation, so the procedure leaves its
  // loop and the final Settle can return "".
  release = true;
  EXPECT_NE(dump.find("settle timed out"), std::string::npos) << dump;
  EXPECT_NE(dump.find("thread 1 BrowseStuck: runs"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Stuck Browse$WINDOW"), std::string::npos) << dump;
  EXPECT_NE(dump.find("last event Accepted 1"), std::string::npos) << dump;
  ASSERT_EQ(d.Settle(), "");
}

}  // namespace
}  // namespace windows::headless

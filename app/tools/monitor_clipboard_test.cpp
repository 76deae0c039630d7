// The clipboard monitor on the headless driver over real LGR files,
// started from Main's menu, the clipboard set through the backend and the
// timer reached with Advance(25).

#include "app/tools/monitor_clipboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/data/settings.h"
#include "app/frame/main_frame.h"
#include "app/import/import_run_for_test.h"
#include "app/standard/procedure_table.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

class MonitorClipboardTest : public ::testing::Test {
 protected:
  // Empties the installed procedure table again after each test.
  ~MonitorClipboardTest() override { InstallProcedures({}); }

  // Installs MonitorClipboard for its menu id and puts `clipboard` on the backend before Main
  // starts. It then opens the monitor from the Siteloft window's menu, so the monitor's opening
  // check sees that text.
  void Start(const std::string& clipboard = "") {
    ProcedureTable t;
    t[ProcedureId::kMonitorClipboard] = MonitorClipboard;
    InstallProcedures(std::move(t));
    d_.backend().set_clipboard(clipboard);
    d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d_.Settle(), "");
    d_.Window("Siteloft").Menu(kClipboardMonitorItem);
    d_.Settle();
    w_ = d_.Window("Monitor Clipboard");
    ASSERT_TRUE(w_.exists());
  }
  void Copy(const std::string& text) {
    d_.backend().set_clipboard(text);
    // Advance(25) reaches the window's timer, so each Copy makes one timer event that reads the
    // new text.
    ASSERT_EQ(d_.Advance(25), "");
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    // Each stored location becomes "location category", read under the baton.
    d_.WithBaton([&] {
      for (const auto& i : testing::StoredLocations()) out.push_back(i.location + " " + i.category);
    });
    return out;
  }
  std::string Status() { return w_.Shown(kMonitorStatus); }

  testing::TestEnvironment env_;
  HeadlessDriver d_;
  // Bound in Start to the monitor window it opened.
  DriverWindow w_{nullptr, 0};
};

// After Yes the opening text is recorded as already seen, so the following timer event does not
// add it either.
TEST_F(MonitorClipboardTest, OpeningWithTextAsksAndYesIgnoresIt) {
  Start("http://first.example/");
  const auto pending = d_.backend().Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].request.text, "Ignore current clipboard contents?");
  EXPECT_EQ(pending[0].request.caption, "Clipboard Contains Data");
  EXPECT_EQ(pending[0].request.icon, windows::Icon::kExclamation);
  EXPECT_EQ(pending[0].request.buttons, windows::button::Yes | windows::button::No);
  EXPECT_EQ(pending[0].request.default_button, windows::button::No);
  d_.backend().Answer(pending[0].id, {windows::button::Yes, std::nullopt});
  ASSERT_EQ(d_.Settle(), "");
  ASSERT_EQ(d_.Advance(25), "");
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(Status(), "");
}

TEST_F(MonitorClipboardTest, OpeningWithTextAndNoAddsAtOnce) {
  // Set up before Start, so the opening question is answered No as soon as it appears.
  d_.AnswerMessage("Ignore current", windows::button::No);
  Start("http://first.example/");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"http://first.example/ Clipboard"}));
  EXPECT_EQ(Status(), "Added 1:  http://first.example/");
}

TEST_F(MonitorClipboardTest, NewTextAtATimerEventIsAdded) {
  Start();
  // An empty clipboard opens with no question, leaving the driver log empty.
  EXPECT_TRUE(d_.Log().empty());  // an empty clipboard asks nothing
  // Blank text clips to empty and is skipped.
  Copy("   ");
  EXPECT_TRUE(Stored().empty());
  Copy("look at www.a.com");
  EXPECT_EQ(Status(), "Added 1:  http://www.a.com");
  // The text is new, so it is parsed, but the sink does not add the same location again and the
  // status keeps "Added 1".
  Copy("LOOK AT WWW.A.COM");  // another text, the same location
  EXPECT_EQ(Status(), "Added 1:  http://www.a.com");
  Copy("http://b.example/\nhttp://c.example/");
  // Two lines add two more, 1 + 2 = 3, and the status names the last one.
  EXPECT_EQ(Status(), "Added 3:  http://c.example/");
  EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(MonitorClipboardTest, OnlyTheFirst2000BytesAreSearched) {
  Start();
  Copy("http://early.example/ " + std::string(1990, 'x') + " http://late.example/");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"http://early.example/ Clipboard"}));
}

TEST_F(MonitorClipboardTest, AThreeThousandByteTextAddsOnlyTheLocationsBeforeByte2000) {
  Start();
  // The second location ends at byte 939. The y run from byte 941 crosses the 2000-byte cut
  // without white space, and the third location starts at byte 2501.
  std::string text = "http://one.example/ " + std::string(900, 'x') + " http://two.example/ ";
  text += std::string(2500 - text.size(), 'y');
  text += " http://beyond.example/ ";
  text += std::string(3000 - text.size(), 'z');
  ASSERT_EQ(text.size(), 3000u);
  Copy(text);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"http://one.example/ Clipboard",
                                                "http://two.example/ Clipboard"}));
  EXPECT_EQ(Status(), "Added 2:  http://two.example/");
}

// Two monitors on two threads: each counts what it added itself, and a
// location one of them stored is not stored again by the other.
TEST_F(MonitorClipboardTest, TwoMonitorsKeepTheirOwnCountsAndAddEachLocationOnce) {
  Start();
  // Opening the menu item again starts a second monitor. The checks below expect it on a thread of
  // its own.
  d_.Window("Siteloft").Menu(kClipboardMonitorItem);
  ASSERT_EQ(d_.Settle(), "");
  std::vector<DriverWindow> monitors;
  std::set<int> threads;
  for (const auto& info : d_.Windows()) {
    if (info.caption != "Monitor Clipboard") continue;
    monitors.emplace_back(&d_, info.id);
    threads.insert(info.thread);
  }
  ASSERT_EQ(monitors.size(), 2u);
  ASSERT_EQ(threads.size(), 2u);
  auto count = [](const std::string& status) {
    // "Added n:  location", or blank before the first add.
    return status.empty() ? 0 : std::stoi(status.substr(6));
  };
  Copy("http://a.example/");
  Copy("http://b.example/ and http://c.example/");
  // The upper-cased copy is a new text to both monitors, yet it adds nothing.
  Copy("HTTP://A.EXAMPLE/");  // already stored, in another case
  EXPECT_EQ(Stored(),
            (std::vector<std::string>{"http://a.example/ Clipboard", "http://b.example/ Clipboard",
                                      "http://c.example/ Clipboard"}));
  const int first = count(monitors[0].Shown(kMonitorStatus));
  const int second = count(monitors[1].Shown(kMonitorStatus));
  // Which monitor adds a location depends on which timer sees it first, so only the sum is fixed.
  EXPECT_EQ(first + second, 3);
}

TEST_F(MonitorClipboardTest, FailedAddLeavesTheCountIgnoreGoesOnAbortEnds) {
  Start();
  Copy("http://one.example/");
  ASSERT_EQ(Status(), "Added 1:  http://one.example/");
  {
    records::ScopedInterposer interposer;
    // An add to the location file is made to fail while the interposer lives. The error is
    // answered Ignore, so the monitor goes on and the count stays at 1.
    interposer->FailNth(di::OpAdd, &SITLOG(), 1, 5);
    d_.AnswerMessage("adding location", windows::button::Ignore);
    Copy("http://two.example/");
  }
  EXPECT_EQ(Status(), "Added 1:  http://one.example/");
  Copy("http://three.example/");
  // The next add succeeds, making the total 2 and naming the third location.
  EXPECT_EQ(Status(), "Added 2:  http://three.example/");
  {
    records::ScopedInterposer interposer;
    interposer->FailNth(di::OpAdd, &SITLOG(), 1, 5);
    // Answering Abort to the same failure ends the program, with exit code 1.
    d_.AnswerMessage("adding location", windows::button::Abort);
    d_.backend().set_clipboard("http://four.example/");
    d_.Advance(25);
  }
  EXPECT_EQ(d_.exit_code(), 1);
}

// Exit closes the window, and the closing stores its X position in the settings.
TEST_F(MonitorClipboardTest, ClosingWritesThePosition) {
  Start();
  w_.Click(kMonitorExit);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(d_.Window("Monitor Clipboard").exists());
  EXPECT_NE(settings::Read(settings::kMonitorClipboard, settings::kXPosit, ""), "");
}

}  // namespace
}  // namespace sitlog

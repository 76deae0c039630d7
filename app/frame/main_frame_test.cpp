// The frame: its window structure and menu, and Main with stub procedures
// on the headless backend.

#include "app/frame/main_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "drivers/driver_interface/op_codes.h"
#include "platform/records/dispatch.h"
#include "platform/records/thread_files.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using testing::RunLog;
using testing::StubRun;
using windows::StandardAction;
using windows::WindowKind;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

// One row of the flattened menu bar. The defaulted == lets EXPECT_EQ compare whole vectors of
// rows. Separators carry field 0, text "-" and an empty message, so only their place in the menu
// is checked.
struct MenuRow {
  std::string path;  // the menus above, " > " between
  int field = 0;
  std::string text;  // "-" for a separator
  std::string msg;
  bool operator==(const MenuRow&) const = default;
};

// Walks the menu tree depth first and appends each item before its subitems, so rows come out in
// the order the menus read. For example, "Print by Description" gets the path "&Reports >
// Locations": "&Reports" is joined with "Locations" by " > ".
void Flatten(const std::vector<windows::MenuDecl>& items, const std::string& path,
             std::vector<MenuRow>* out) {
  for (const windows::MenuDecl& m : items) {
    // A separator has no field, text or subitems worth recording, so it is recorded as "-" and the
    // loop does not descend.
    if (m.separator) {
      out->push_back({path, 0, "-", ""});
      continue;
    }
    out->push_back({path, m.field, m.text, m.msg});
    // A top-level item passes its own text as the path, with no leading " > ". Deeper items append
    // " > " and their text to the path they were given.
    if (!m.items.empty()) Flatten(m.items, path.empty() ? m.text : path + " > " + m.text, out);
  }
}

// gtest finds this overload by argument-dependent lookup, so a failed comparison prints readable
// rows instead of raw bytes.
void PrintTo(const MenuRow& r, std::ostream* os) {
  *os << "{" << r.path << " | " << r.field << " | " << r.text << " | " << r.msg << "}";
}

TEST(MainFrame, WindowAndMenu) {
  const windows::WindowDecl& d = MainFrameDecl();
  EXPECT_EQ(d.label, "MAIN$APPFRAME");
  EXPECT_EQ(d.caption, "Siteloft");
  EXPECT_EQ(d.icon, "SITLOG.ICO");
  EXPECT_EQ(d.kind, WindowKind::kAppFrame);
  EXPECT_TRUE(d.status_bar);
  EXPECT_EQ(d.rect.width, 400);
  EXPECT_EQ(d.rect.height, 220);
  EXPECT_FALSE(d.rect.x.has_value());  // centred
  EXPECT_EQ(d.timer, 0);

  // The paths as Flatten builds them. L shows the join of a submenu under "&Reports".
  const std::string F = "&File", B = "&Browse", R = "&Reports", L = "&Reports > Locations",
                    W = "&Window", H = "&Help";
  // Field 0 with an empty path marks a top-level menu that has no field of its own. "&Reports" is
  // the exception, with field -9 and a message.
  const std::vector<MenuRow> expected = {
      {"", 0, "&File", ""},
      {F, -1, "&Import", ""},
      {F, -2, "&Clipboard Monitor", "Monitor clipboard for URLs..."},
      {F, -3, "&Export", "Export to HTML or  ASCII"},
      {F, -4, "&Merge URL databases", "Import from Siteloft database in another directory"},
      {F, 0, "-", ""},
      {F, -5, "&Print Setup ...", "Setup printer"},
      {F, 0, "-", ""},
      {F, -6, "E&xit", "Exit this application"},
      {"", 0, "&Browse", ""},
      {B, -7, "&Locations", "Browse SITLOG"},
      {B, -8, "&Categories", "Browse Categories"},
      {"", -9, "&Reports", "Report data"},
      {R, -10, "Locations", ""},
      {L, -11, "Print by Description", "Print ordered by Description"},
      {L, -12, "Print by Location", "Print ordered by Location key"},
      {L, -13, "Print by Category", "Print ordered by Category key"},
      {L, -14, "Print by Rating", "Print ordered by Rating key"},
      {L, -15, "Print by Keyword", "Print ordered by Keyword key"},
      {R, -16, "Categories", "Print ordered by Category key"},
      {"", 0, "&Window", "Create and Arrange windows"},
      {W, -17, "T&ile", "Make all open windows visible"},
      {W, -18, "&Cascade", "Stack all open windows"},
      {W, -19, "&Arrange Icons", "Align all window icons"},
      {"", 0, "&Help", "Windows Help"},
      {H, -20, "&Read Me", ""},
      {H, -21, "&What's New", ""},
      {H, 0, "-", ""},
      {H, -22, "&About", "About This Program"},
  };
  std::vector<MenuRow> rows;
  Flatten(d.menu_bar, "", &rows);
  EXPECT_EQ(rows, expected);
}

// Checks the table behind MenuActionOf against the full list of items that start or call a
// procedure.
TEST(MainFrame, MenuActions) {
  using P = ProcedureId;
  struct Expected {
    int field;
    P procedure;
    std::int64_t stack;
    bool call;
  };
  const Expected expected[] = {
      {-1, P::kImportMain, 25000, false},
      {-2, P::kMonitorClipboard, 25000, false},
      {-3, P::kExportMain, 25000, false},
      {-4, P::kImportSITLOG, 25000, false},
      {-7, P::kBrowseSITLOG, 50000, false},
      {-8, P::kBrowseCategories, 50000, false},
      {-11, P::kPrintByDescription, 50000, false},
      {-12, P::kPrintByLocation, 50000, false},
      {-13, P::kPrintByCategory, 50000, false},
      {-14, P::kPrintByRating, 50000, false},
      {-15, P::kPrintByKeyword, 50000, false},
      {-16, P::kPrintCategories, 50000, false},
      {-20, P::kReadMe, 25000, false},
      {-21, P::kWhatsNew, 25000, false},
      {-22, P::kAbout, 0, true},
  };
  // The size check comes first. Then each of the 15 fields below must be found, and together these
  // show the table holds exactly these entries, each once.
  ASSERT_EQ(MenuActions().size(), std::size(expected));
  for (const Expected& e : expected) {
    std::optional<MenuAction> a = MenuActionOf(e.field);
    ASSERT_TRUE(a) << e.field;
    EXPECT_EQ(a->procedure, e.procedure) << e.field;
    EXPECT_EQ(a->stack, e.stack) << e.field;
    EXPECT_EQ(a->call, e.call) << e.field;
  }
  // Print Setup, Exit, the two report submenu headers and the Window items have no entry. They are
  // handled as the frame's standard actions or only open submenus.
  for (int field : {-5, -6, -9, -10, -17, -18, -19}) EXPECT_FALSE(MenuActionOf(field)) << field;
  // These names are what Recorders logs under, so they tie log entries to procedures.
  EXPECT_EQ(ProcedureName(P::kPrintByDescription), "PrintURL:K_Description");
  EXPECT_EQ(ProcedureName(P::kPrintCategories), "PrintCAT:K_Category");
}

// The destructor empties the installed procedure table, so the stubs of one test never reach the
// next. Members are destroyed in reverse order, so log_ outlives d_ and the stub threads it shuts
// down.
class FrameTest : public ::testing::Test {
 protected:
  ~FrameTest() override { InstallProcedures({}); }

  // Every entry a stub that logs its run and returns.
  ProcedureTable Recorders() {
    ProcedureTable t;
    // Every id from 0 up to kProcedureCount gets a recorder, so any procedure the frame starts
    // leaves a named run in log_.
    for (std::size_t i = 0; i < kProcedureCount; ++i) {
      const auto id = static_cast<ProcedureId>(i);
      t[id] = testing::Recorder(log_, std::string(ProcedureName(id)));
    }
    return t;
  }

  // The table is installed before Main starts because Main reads it when it opens the frame. Main
  // runs on the driver's main thread after ResetGlobals. CloseRemainingThreads after it returns
  // ends any procedure threads still running.
  void Start(ProcedureTable table) {
    InstallProcedures(std::move(table));
    main_thread_ = d_.StartMain("Main", [] {
      ResetGlobals();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    // Settle returns an empty string when the driver reached a quiet state with no error. Only
    // then is the frame looked up by its caption.
    ASSERT_EQ(d_.Settle(), "");
    frame_ = d_.Window("Siteloft");
    ASSERT_TRUE(frame_.exists());
  }

  bool IsOpen(const std::string& caption) { return d_.Window(caption).exists(); }
  // Settling after each choice lets the started thread run and log before the test inspects runs.
  void Choose(int field) {
    frame_.Menu(field);
    ASSERT_EQ(d_.Settle(), "");
  }

  testing::TestEnvironment env_;
  RunLog log_;  // outlives the driver: stubs log until their threads end
  records::ScopedInterposer interposer_;
  HeadlessDriver d_;
  DriverWindow frame_{nullptr, 0};
  int main_thread_ = 0;
};

// With an empty table, every item whose procedure is absent is disabled, and so is Print Setup.
// Exit and the three Window items stay enabled because they are standard actions.
TEST_F(FrameTest, ItemsOfAbsentProceduresAreDisabled) {
  Start({});
  EXPECT_EQ(frame_.View().caption, "Siteloft");
  for (const MenuAction& a : MenuActions())
    EXPECT_TRUE(frame_.Control(a.field).disabled) << a.field;
  EXPECT_TRUE(frame_.Control(kPrintSetupItem).disabled);
  for (int field : {kExitItem, -17, -18, -19})
    EXPECT_FALSE(frame_.Control(field).disabled) << field;
  EXPECT_EQ(frame_.Control(-2).msg, "Monitor clipboard for URLs...");
  // A disabled item does nothing.
  Choose(-7);
  // Nothing was logged at all. Not even the browse and splash that Main starts on opening ran,
  // since the table has no procedures.
  EXPECT_TRUE(log_.runs().empty());
}

TEST_F(FrameTest, ItemsOfPresentProceduresAreEnabled) {
  ProcedureTable t = Recorders();
  // printer_setup is what enables Print Setup. The procedure entries alone leave it disabled.
  t.printer_setup = true;
  Start(std::move(t));
  for (const MenuAction& a : MenuActions())
    EXPECT_FALSE(frame_.Control(a.field).disabled) << a.field;
  for (int field : {kPrintSetupItem, kExitItem, -17, -18, -19}) {
    EXPECT_FALSE(frame_.Control(field).disabled) << field;
  }
}

// Opening the frame starts exactly two procedures: first the location browse with 25000 bytes,
// then the splash. All three threads, Main's and the two started, are distinct.
TEST_F(FrameTest, OpenWindowStartsTheBrowseAndTheSplash) {
  Start(Recorders());
  const std::vector<StubRun> runs = log_.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].name, "BrowseSITLOG");
  // The browse started on opening gets kSmallStack. Choosing Browse > Locations from the menu uses
  // kLargeStack.
  EXPECT_EQ(runs[0].stack, 25000);
  EXPECT_EQ(runs[1].name, "Splash");
  EXPECT_EQ(runs[1].stack, 20000);  // START(Splash, 0), raised
  std::set<int> threads = {main_thread_, runs[0].thread, runs[1].thread};
  EXPECT_EQ(threads.size(), 3u);
}

// Goes through every menu action in table order. Each choice must add exactly one run, under the
// name of the action's procedure.
TEST_F(FrameTest, EachItemStartsItsProcedureWithItsStack) {
  Start(Recorders());
  std::set<int> threads = {main_thread_};
  for (const MenuAction& a : MenuActions()) {
    SCOPED_TRACE(a.field);
    // The count before the choice lets the check require exactly one new run, not just some run.
    const std::size_t before = log_.runs().size();
    Choose(a.field);
    const std::vector<StubRun> runs = log_.runs();
    ASSERT_EQ(runs.size(), before + 1);
    EXPECT_EQ(runs.back().name, ProcedureName(a.procedure));
    if (a.call) {
      EXPECT_EQ(runs.back().thread, main_thread_);  // About: on Main's thread
    } else {
      EXPECT_TRUE(threads.insert(runs.back().thread).second);  // a new thread
      EXPECT_EQ(runs.back().stack, a.stack);
    }
  }
}

// About is replaced by a top-level window stub to show that it blocks the frame. It runs on Main's
// thread, so Main is inside About until it closes.
TEST_F(FrameTest, AboutRunsOnMainsThreadAndTheFrameWaits) {
  ProcedureTable t = Recorders();
  t[ProcedureId::kAbout] = testing::WindowStub(log_, "About", WindowKind::kTopLevel);
  Start(std::move(t));
  Choose(-22);
  ASSERT_TRUE(IsOpen("About"));
  int about_thread = 0;
  for (const auto& w : d_.Windows()) {
    if (w.caption == "About") about_thread = w.thread;
  }
  EXPECT_EQ(about_thread, main_thread_);
  Choose(-7);  // the frame takes no input while About is open
  // The single BrowseSITLOG run is the one started on opening. The choice made while About was
  // open had no effect.
  EXPECT_EQ(log_.Count("BrowseSITLOG"), 1);
  d_.Window("About").Click(1);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(IsOpen("About"));
  EXPECT_EQ(log_.Count("closed About"), 1);
  // The ignored choice is not replayed once About closes.
  EXPECT_EQ(log_.Count("BrowseSITLOG"), 1);
  Choose(-7);  // and takes it again afterwards
  EXPECT_EQ(log_.Count("BrowseSITLOG"), 2);
}

// The splash closes on the frame's first menu choice, but a resize of the frame is not a choice
// and leaves it open.
TEST_F(FrameTest, AMenuChoiceClosesTheSplash) {
  ProcedureTable t = Recorders();
  t[ProcedureId::kSplash] = testing::WindowStub(log_, "Splash", WindowKind::kMdiChildNoCaption);
  Start(std::move(t));
  ASSERT_TRUE(IsOpen("Splash"));
  frame_.Resize(420, 230);  // not a choice: the splash stays
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_TRUE(IsOpen("Splash"));
  Choose(-20);
  EXPECT_FALSE(IsOpen("Splash"));
  EXPECT_EQ(log_.Count("closed Splash"), 1);
  EXPECT_EQ(log_.Count("ReadMe"), 1);
}

// The splash is closed by a click before any choice. Later choices must then close none of the
// windows opened since.
TEST_F(FrameTest, AfterTheSplashClosedByItselfAChoiceClosesNothing) {
  ProcedureTable t = Recorders();
  t[ProcedureId::kSplash] = testing::WindowStub(log_, "Splash", WindowKind::kMdiChildNoCaption);
  t[ProcedureId::kBrowseSITLOG] = testing::WindowStub(log_, "BrowseSITLOG");
  t[ProcedureId::kImportSITLOG] = testing::WindowStub(log_, "ImportSITLOG", WindowKind::kTopLevel);
  t[ProcedureId::kBrowseCategories] = testing::WindowStub(log_, "BrowseCategories");
  Start(std::move(t));
  d_.Window("Splash").Click(1);  // the splash closes by itself
  ASSERT_EQ(d_.Settle(), "");
  ASSERT_FALSE(IsOpen("Splash"));
  // Import from another database opens a top-level window, and Browse > Categories opens another
  // window.
  Choose(-4);
  Choose(-8);
  Choose(-20);
  for (const char* caption : {"BrowseSITLOG", "ImportSITLOG", "BrowseCategories"}) {
    EXPECT_TRUE(IsOpen(caption)) << caption;
  }
  // ReadMe still ran once, so the choice was carried out even though there was no splash left to
  // close.
  EXPECT_EQ(log_.Count("ReadMe"), 1);
}

// An open top-level window from another thread does not stop the next START. The count of 2 is the
// browse from opening plus the one chosen.
TEST_F(FrameTest, AnOpenNonMdiWindowDoesNotStopAStart) {
  ProcedureTable t = Recorders();
  t[ProcedureId::kImportSITLOG] = testing::WindowStub(log_, "ImportSITLOG", WindowKind::kTopLevel);
  Start(std::move(t));
  Choose(-4);
  ASSERT_TRUE(IsOpen("ImportSITLOG"));
  Choose(-7);
  EXPECT_EQ(log_.Count("BrowseSITLOG"), 2);
}

// A browse that opens the location file on its own thread. It logs "open" or "shut" as it finds
// the file and then keeps a window open, so all three browses run at once.
TEST_F(FrameTest, TwoLocationBrowsesOpenTheirOwnInstances) {
  ProcedureTable t = Recorders();
  // Captures this so the procedure can log into the fixture's log_ from its own thread.
  t[ProcedureId::kBrowseSITLOG] = [this] {
    Procedure p("BrowseSITLOG", {&SITLOG()});
    p.OpenFiles();
    log_.Add(
        testing::ThisRun(records::ThisThreadFiles().For(SITLOG()).is_open() ? "open" : "shut"));
    windows::WindowModel& w =
        p.DeclareWindow({.label = "B", .caption = "Browse", .rect = {{}, {}, 100, 40}});
    p.OpenWindow();
    while (w.Accept()) p.TakeStandardEvent();
  };
  Start(std::move(t));
  Choose(-7);
  Choose(-7);
  std::set<int> threads;
  for (const StubRun& r : log_.runs()) {
    if (r.name == "open") threads.insert(r.thread);
  }
  EXPECT_EQ(threads.size(), 3u);  // the browse of the start and two more
  EXPECT_EQ(log_.Count("shut"), 0);
  // Across three opens the record layer creates the location file only once. The other two opens
  // find it already there.
  EXPECT_EQ(interposer_->Count(di::OpCreate, static_cast<const records::FileDecl*>(&SITLOG())), 1);
  // The created file is on disk under the test environment's directory, named URL_L.LGR.
  EXPECT_TRUE(std::filesystem::exists(env_ / "URL_L.LGR"));
}

// Exit closes every window and stores the frame's place in the "Main" section as strings. The
// frame was never maximised, so the maximise entry is "No".
TEST_F(FrameTest, ExitSavesTheFramesPlace) {
  Start(Recorders());
  frame_.Move(30, 40);
  ASSERT_EQ(d_.Settle(), "");
  Choose(kExitItem);
  EXPECT_TRUE(d_.Windows().empty());
  EXPECT_EQ(settings::Read("Main", settings::kXPosit, ""), "30");
  EXPECT_EQ(settings::Read("Main", settings::kYPosit, ""), "40");
  EXPECT_EQ(settings::Read("Main", settings::kMaximize, ""), "No");
}

}  // namespace
}  // namespace sitlog

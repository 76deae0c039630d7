// The export window through Main's menu on the headless driver, over real
// LGR files: the name rules, the settings it reads and writes, the
// category choice, the file dialog, the popup and Help!.

#include "app/export/export_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/export/export_fixture_for_test.h"
#include "app/frame/frame_fixture_for_test.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

namespace ew = export_window;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, because the
// stream then delivers nothing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The current directory, or "" when getcwd fails. BrowseKeepsTheDirectory compares it before and
// after the file dialog and the run.
std::string Cwd() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

class ExportMainTest : public ::testing::Test {
 protected:
  // Empties the procedure table, so the next test starts without this test's ExportMain or its
  // stubs.
  ~ExportMainTest() override { InstallProcedures({}); }

  // Main with the real ExportMain, then File > Export.
  void Open(const testing::SampleData& data, ProcedureTable table = {}) {
    // ExportMain goes into whatever table the caller passes, so a test can add stubs such as
    // ExportHelp beside it. It replaces any kExportMain entry the caller set.
    table[ProcedureId::kExportMain] = ExportMain;
    InstallProcedures(std::move(table));
    // The sample data is captured by value, so the lambda owns its own copy when it later runs on
    // Main's thread.
    d_.StartMain("Main", [data] {
      testing::Seed(data);  // on a procedure thread: the driver's runtime is up
      ResetGlobals();
      Main();
      // After Main returns, the threads still running, such as the export window's, are closed so
      // that none outlives the test.
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    // Settle must answer ""; any other text fails the test and is shown by the assertion.
    ASSERT_EQ(d_.Settle(), "");
    frame_ = d_.Window("Siteloft");
    Reopen();
  }
  void Reopen() {
    // Serves both the first opening and, in SettingsRoundTrip, the opening after Cancel, where the
    // new window must read back what OK wrote.
    frame_.Menu(kExportItem);
    ASSERT_EQ(d_.Settle(), "");
    w_ = d_.Window("Export");
    ASSERT_TRUE(w_.exists());
  }
  void Settle() { ASSERT_EQ(d_.Settle(), ""); }
  // OK, then the run to its end.
  void ExportNow() {
    w_.Click(ew::kOk);
    Settle();
    // The wait is bounded at 200 single advances, so a run that never ends cannot hang the test.
    for (int i = 0; i < 200 && d_.Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d_.Advance(1), "");
    }
  }
  std::string ExportName() {
    std::string name;
    // ExportName is a shared global. Reading it under the driver's baton keeps the read from
    // racing the window's thread.
    d_.WithBaton([&] { name = Globals().ExportName; });
    return name;
  }
  std::vector<std::string> HistoryNames() {
    std::vector<std::string> out;
    // Each row of the name list is one history entry, and its first cell is the name.
    for (const auto& row : w_.Cells(ew::kName)) out.push_back(row.at(0));
    return out;
  }
  std::string Setting(std::string_view key) {
    // "<missing>" marks an absent key, so a test can tell it apart from an entry that was written
    // blank.
    return settings::Read(settings::kExport, key, "<missing>");
  }

  testing::TestEnvironment env_;
  testing::RunLog log_;
  HeadlessDriver d_;
  // Empty handles until Open finds the real windows.
  DriverWindow frame_{nullptr, 0};
  DriverWindow w_{nullptr, 0};
};

TEST_F(ExportMainTest, ANameWithoutAnExtensionTakesTheTypesInLowerCase) {
  struct Case {
    std::string typed;
    int type_radio;  // 1-based among the five types
    std::string expected;
  };
  // Radios 1 to 3 give .htm and radio 4 gives .txt. Only a name without an extension is lowered,
  // and a dot in a directory does not count as one, so "/x/a.b/List" becomes "/x/a.b/list.htm"
  // while "/x/Ann" keeps its case.
  const Case cases[] = {
      {"list", 2, "list.htm"},
      {"List", 4, "list.txt"},
      {"My.File.HTM", 1, "My.File.HTM"},
      {"/x/Ann/List", 1, "/x/Ann/list.htm"},
      {"/x/a.b/List", 3, "/x/a.b/list.htm"},
  };
  Open({});
  for (const Case& c : cases) {
    // Labels any failure with the name that was typed.
    SCOPED_TRACE(c.typed);
    w_.Choose(ew::kType, c.type_radio);
    w_.Type(ew::kName, c.typed);
    Settle();
    EXPECT_EQ(ExportName(), c.expected);
    EXPECT_EQ(w_.Shown(ew::kName), c.expected);
  }
}

TEST_F(ExportMainTest, BlankNameAsksForOne) {
  Open({});
  // The answer is queued before the click, so the message is dismissed as soon as it appears. It
  // is matched by its opening words.
  d_.AnswerMessage("You must enter", windows::button::Ok);
  w_.Type(ew::kName, "");
  Settle();
  w_.Click(ew::kOk);
  Settle();
  // Exactly one message: the blank name is refused before the settings, the history or a run are
  // touched.
  ASSERT_EQ(d_.Log().size(), 1u);
  EXPECT_EQ(d_.Log()[0].request.text, "You must enter an export file name.");
  EXPECT_EQ(d_.Log()[0].request.caption, "Information Required");
  EXPECT_EQ(w_.View().focus, ew::kName);
  EXPECT_TRUE(HistoryNames().empty());
  EXPECT_EQ(Setting(settings::kName), "<missing>");
  EXPECT_FALSE(d_.Window("ProgressWindow").exists());
}

TEST_F(ExportMainTest, WithoutSettingsTheWindowOffersTheDefaultsAndExportsATable) {
  Open(testing::FixtureData(testing::FixtureLocations()));
  // With no "Export" section, the window shows the defaults: the first type, All, SITLEXP.HTM and
  // both boxes checked. The category list stays hidden because All is chosen.
  EXPECT_EQ(w_.Control(ew::kType).selected, 1);
  EXPECT_EQ(w_.Control(ew::kCategories).selected, 1);
  EXPECT_EQ(w_.Shown(ew::kName), "SITLEXP.HTM");
  EXPECT_TRUE(w_.Control(ew::kSiteInfo).checked);
  EXPECT_TRUE(w_.Control(ew::kRatings).checked);
  EXPECT_TRUE(w_.Control(ew::kCategory).hidden);
  EXPECT_TRUE(w_.Control(ew::kCategoryPrompt).hidden);
  ExportNow();
  // The table page is compared byte for byte with the golden file.
  EXPECT_EQ(ReadFile(env_ / "SITLEXP.HTM"), testing::Golden("table.htm"));
  EXPECT_EQ(Setting(settings::kName), "SITLEXP.HTM");
  EXPECT_EQ(Setting(settings::kType), "HTML - Table");
  EXPECT_EQ(Setting(settings::kCategories), "All");
  EXPECT_EQ(Setting(settings::kCategory), "");
  EXPECT_EQ(Setting(settings::kSiteInfo), "1");
  EXPECT_EQ(Setting(settings::kRatings), "1");
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"SITLEXP.HTM"}));
  // The window stays open after a run, ready for another.
  EXPECT_TRUE(w_.exists());
}

TEST_F(ExportMainTest, SettingsRoundTrip) {
  Open(testing::SampleDatabase());
  w_.Choose(ew::kCategories, 2);
  Settle();
  // The category list can be used only after the Selected radio has revealed it.
  w_.Choose(ew::kCategory, 1);  // "Mail"
  w_.Click(ew::kRatings);
  w_.Type(ew::kName, "mine");
  Settle();
  // The settings are written before the run, which is cancelled at once.
  w_.Click(ew::kOk);
  Settle();
  DriverWindow progress = d_.Window("ProgressWindow");
  ASSERT_TRUE(progress.exists());
  progress.Click(kProgressCancel);
  Settle();
  // "mine" was stored as mine.htm, because the name is extended as it is typed. The cleared
  // ratings box is stored as "0".
  const std::vector<std::pair<std::string_view, std::string>> expected = {
      {settings::kName, "mine.htm"},       {settings::kType, "HTML - Table"},
      {settings::kCategories, "Selected"}, {settings::kCategory, "Mail"},
      {settings::kSiteInfo, "1"},          {settings::kRatings, "0"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Setting(key), value) << key;

  w_.Click(ew::kCancel);
  Settle();
  ASSERT_FALSE(d_.Window("Export").exists());
  // After Cancel the window no longer exists, so reopening builds it afresh and every value
  // checked below comes from the settings file.
  Reopen();
  EXPECT_EQ(w_.Shown(ew::kName), "mine.htm");
  EXPECT_EQ(w_.Control(ew::kCategories).selected, 2);
  EXPECT_FALSE(w_.Control(ew::kCategory).hidden);
  EXPECT_EQ(w_.Shown(ew::kCategory), "Mail");
  EXPECT_EQ(w_.Control(ew::kCategory).selected, 1);
  EXPECT_FALSE(w_.Control(ew::kRatings).checked);
  EXPECT_EQ(w_.Control(ew::kName).selected, 2);  // after "/home/ann/links/news.htm"
}

TEST_F(ExportMainTest, AllOrSelected) {
  Open(testing::SampleDatabase());
  const std::vector<std::vector<std::string>> categories = w_.Cells(ew::kCategory);
  // Besides the real categories, the list offers "_Before All" and "_After All". These are the
  // names under which the writer finds the snippets for the start and end of a page.
  EXPECT_NE(
      std::find(categories.begin(), categories.end(), std::vector<std::string>{"_Before All"}),
      categories.end());
  EXPECT_NE(std::find(categories.begin(), categories.end(), std::vector<std::string>{"_After All"}),
            categories.end());
  // Switching 2, 1, 2 checks that the list and its prompt hide and then show again, not only once.
  for (int radio : {2, 1, 2}) {
    w_.Choose(ew::kCategories, radio);
    Settle();
    EXPECT_EQ(w_.Control(ew::kCategory).hidden, radio == 1) << radio;
    EXPECT_EQ(w_.Control(ew::kCategoryPrompt).hidden, radio == 1) << radio;
  }
}

TEST_F(ExportMainTest, BrowseKeepsTheDirectory) {
  Open(testing::SampleDatabase());
  const std::string cwd = Cwd();
  // The 80-character directory makes the path long but still short enough for the history; the
  // second half of the test crosses that limit.
  const std::string other = env_ / ("elsewhere_" + std::string(80, 'o'));
  std::filesystem::create_directories(other);
  const std::string chosen = other + "/links.htm";
  // The file dialog's answer is queued before Browse opens the dialog.
  d_.AnswerFile(chosen);
  w_.Click(ew::kBrowse);
  Settle();
  EXPECT_EQ(ExportName(), chosen);
  EXPECT_EQ(w_.Shown(ew::kName), chosen);
  // Neither the dialog nor the run may leave the current directory changed.
  EXPECT_EQ(Cwd(), cwd);
  ExportNow();
  EXPECT_EQ(Cwd(), cwd);
  // The sample database holds this address, so finding it shows that the locations reached the
  // chosen file.
  EXPECT_NE(ReadFile(chosen).find("https://www.debian.org/"), std::string::npos);
  const std::vector<std::string> listed = HistoryNames();
  EXPECT_NE(std::find(listed.begin(), listed.end(), chosen), listed.end());

  // A name the history cannot hold whole is exported and not recorded.
  const std::string deep = other + "/" + std::string(120, 'd') + "/" + std::string(60, 'e');
  std::filesystem::create_directories(deep);
  const std::string long_name = deep + "/links.htm";
  // The name must exceed 255 bytes, or the history check below would prove nothing.
  ASSERT_GT(long_name.size(), 255u);
  d_.AnswerFile(long_name);
  w_.Click(ew::kBrowse);
  Settle();
  EXPECT_EQ(ExportName(), long_name);
  ExportNow();
  EXPECT_NE(ReadFile(long_name).find("https://www.debian.org/"), std::string::npos);
  const std::vector<std::string> names = HistoryNames();
  EXPECT_EQ(std::find(names.begin(), names.end(), long_name), names.end());
  // The setting still takes the long name whole, although the history does not.
  EXPECT_EQ(Setting(settings::kName), long_name);
}

TEST_F(ExportMainTest, PopupAndNameAgree) {
  Open(testing::SampleDatabase());
  // Without "Export1" the item is unavailable and nothing changes.
  d_.AnswerPopup(0);
  // A right click opens the popup, and the answer queued above chooses item 0, which is none.
  w_.Click(0, windows::key::RightButton);
  Settle();
  ASSERT_EQ(d_.Log().size(), 1u);
  EXPECT_EQ(d_.Log()[0].request.text, "~");
  EXPECT_EQ(ExportName(), "SITLEXP.HTM");

  // Once the history holds "Export1", its name becomes the popup's first item, and choosing it
  // replaces both the global name and the shown name.
  settings::Write(settings::kHistory, settings::kExport1, "/home/ann/saved.htm");
  d_.AnswerPopup(1);
  w_.Click(0, windows::key::RightButton);
  Settle();
  EXPECT_EQ(d_.Log().back().request.text, "/home/ann/saved.htm");
  EXPECT_EQ(ExportName(), "/home/ann/saved.htm");
  EXPECT_EQ(w_.Shown(ew::kName), "/home/ann/saved.htm");
}

TEST_F(ExportMainTest, BlankNameTakesTheFirstListedName) {
  // A blank stored name is not kept blank: the window falls back to the first history entry and
  // selects it in the list.
  settings::Write(settings::kExport, settings::kName, "");
  Open(testing::SampleDatabase());
  EXPECT_EQ(ExportName(), "/home/ann/links/news.htm");
  EXPECT_EQ(w_.Shown(ew::kName), "/home/ann/links/news.htm");
  EXPECT_EQ(w_.Control(ew::kName).selected, 1);
}

TEST_F(ExportMainTest, HelpIsDisabledWithoutItsProcedure) {
  Open({});
  // With no ExportHelp procedure installed, Help! has nothing to run and is disabled.
  EXPECT_TRUE(w_.Control(ew::kHelp).disabled);
}

TEST_F(ExportMainTest, HelpRunsOnTheWindowsThread) {
  ProcedureTable table;
  // The stub records its opening and closing in log_, which the end of the test checks.
  table[ProcedureId::kExportHelp] = testing::WindowStub(log_, "ExportHelp");
  Open({}, std::move(table));
  EXPECT_FALSE(w_.Control(ew::kHelp).disabled);
  w_.Click(ew::kHelp);
  Settle();
  DriverWindow help = d_.Window("ExportHelp");
  ASSERT_TRUE(help.exists());
  auto thread_of = [&](const std::string& caption) {
    for (const windows::OpenWindowInfo& info : d_.Windows()) {
      if (info.caption == caption) return info.thread;
    }
    return -1;
  };
  // Help opens on the export window's own thread, not on a new one.
  EXPECT_EQ(thread_of("ExportHelp"), thread_of("Export"));
  // The export window takes no input meanwhile.
  w_.Type(ew::kName, "ignored");
  Settle();
  EXPECT_EQ(ExportName(), "SITLEXP.HTM");
  // Button 1 closes the stub. After that the window takes typing again, and "taken" gains the .htm
  // of the default type.
  help.Click(1);
  Settle();
  EXPECT_EQ(log_.names(), (std::vector<std::string>{"ExportHelp", "closed ExportHelp"}));
  w_.Type(ew::kName, "taken");
  Settle();
  EXPECT_EQ(ExportName(), "taken.htm");
}

}  // namespace
}  // namespace sitlog

// The Import window on the headless driver, started from Main's menu over
// real LGR files, with a recording stub as the run unless the run itself
// is the point.

#include "app/import/import_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/main_frame.h"
#include "app/import/bookmark_fixture_for_test.h"
#include "app/import/import_file.h"
#include "app/import/import_run_for_test.h"
#include "app/standard/procedure_table.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;

// The method radios by their place in the group, which counts by field
// number: Selected Category (10), Make Best Guess (11), Ask for Each URL (12).
constexpr int kSelectedRadio = 1;
// FirstOpening and StoredSettings expect this radio when nothing or an unknown method is stored.
constexpr int kGuessRadio = 2;
// This radio can be chosen only when the table has ask_category (LaterEntriesPresent). Without it,
// a stored "Ask for Each URL" falls back to kGuessRadio.
constexpr int kAskRadio = 3;

// What the run saw when it was called.
struct Seen {
  // The first four fields are the globals the run reads. The ini_ ones are the stored settings at
  // that moment, with "?" for a missing key, so a test can tell that OK wrote them before calling
  // the run.
  std::string name, type, method, category;
  std::string ini_name, ini_type, ini_method, ini_category;
};

// Returns empty when getcwd fails, for instance when the path exceeds the 4096-byte buffer.
std::string Cwd() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Each test starts Main on a headless driver with a procedure table whose kImportMain entry opens
// the Import window. The run behind OK is either the real ImportFile or a stub that records a
// Seen.
class ImportMainTest : public ::testing::Test {
 protected:
  // Replaces the table with an empty one, so procedures that capture this fixture stay not
  // installed after it is destroyed.
  ~ImportMainTest() override { InstallProcedures({}); }

  struct Options {
    std::function<void()> before_main;  // on the main thread, before Main
    // Installs ask_category, which enables the Ask radio.
    bool ask = false;
    // Installs kImportHelp, which enables the Help button and counts its clicks in helps_.
    bool help = false;
    // Uses the real ImportFile instead of the recording stub.
    bool real_run = false;
  };

  // The table is installed before Main starts and before the window opens, since the window's
  // enabled controls follow which entries are present.
  void Start(Options o) {
    ProcedureTable t;
    // Copied into a local so that the lambda captures a plain bool by value.
    const bool real = o.real_run;
    t[ProcedureId::kImportMain] = [this, real] {
      if (real) {
        ImportMain(ImportFile);
        return;
      }
      // The snapshot is taken under mu_, since seen() copies seen_ from the test's side.
      ImportMain([this] {
        const SharedGlobals& g = Globals();
        std::lock_guard lock(mu_);
        seen_.push_back({g.ImportName, g.ImportType.str(), g.ImportCategories.str(),
                         CAT().Category.str(),
                         settings::Read(settings::kImport, settings::kName, "?"),
                         settings::Read(settings::kImport, settings::kType, "?"),
                         settings::Read(settings::kImport, settings::kCategories, "?"),
                         settings::Read(settings::kImport, settings::kCategory, "?")});
        // Lets BrowseLongPath check that the file dialog did not move the working folder for the
        // run.
        cwd_in_run_ = Cwd();
      });
    };
    // Only the entry's presence matters, so its body is empty.
    if (o.ask) t.ask_category = [](std::string_view) {};
    if (o.help) t[ProcedureId::kImportHelp] = [this] { ++helps_; };
    InstallProcedures(std::move(t));
    // On Main's thread, globals are reset first so no earlier test's state carries over. before
    // runs next so that seeded categories exist when Main starts. Leftover threads are closed when
    // Main returns.
    d_.StartMain("Main", [before = o.before_main] {
      ResetGlobals();
      if (before) before();
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    ASSERT_EQ(d_.Settle(), "");
    Open();
  }
  // Chooses Import from the main window's menu and expects a window captioned "Import".
  void Open() {
    d_.Window("Siteloft").Menu(kImportItem);
    ASSERT_EQ(d_.Settle(), "");
    w_ = d_.Window("Import");
    ASSERT_TRUE(w_.exists());
  }
  void Ok() {
    w_.Click(kImportOk);
    ASSERT_EQ(d_.Settle(), "");
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }
  std::vector<std::string> HistoryNames() {
    std::vector<std::string> out;
    // Takes the first column of each row in the name combo's list, with "" for an empty row.
    for (const auto& row : w_.Cells(kImportName)) out.push_back(row.empty() ? "" : row[0]);
    return out;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    // Holds one "caption: text" entry for each message box the driver logged.
    for (const auto& e : d_.Log()) out.push_back(e.request.caption + ": " + e.request.text);
    return out;
  }

  // Declared before d_, so the environment is destroyed after the driver.
  testing::TestEnvironment env_;
  std::mutex mu_;
  std::vector<Seen> seen_;
  std::string cwd_in_run_;
  // Atomic because the help procedure increments it while the test reads it.
  std::atomic<int> helps_{0};
  HeadlessDriver d_;
  // Stays a null window until Open finds the Import window.
  DriverWindow w_{nullptr, 0};
};

TEST_F(ImportMainTest, FirstOpening) {
  Start({});
  EXPECT_EQ(w_.View().caption, "Import");
  // With no stored settings, the window opens with the defaults of HTML type, guess method and a
  // blank name.
  EXPECT_EQ(w_.Control(kImportType).selected, 1);  // HTML Document
  EXPECT_EQ(w_.Control(kImportMethod).selected, kGuessRadio);
  EXPECT_TRUE(w_.Control(kImportCategoryPrompt).hidden);
  EXPECT_TRUE(w_.Control(kImportCategory).hidden);
  EXPECT_EQ(w_.Shown(kImportName), "");
  EXPECT_EQ(w_.View().focus, kImportName);
}

// The category prompt and field are visible only while the Selected Category radio is on.
TEST_F(ImportMainTest, SelectedCategoryShowsItsControls) {
  Start({});
  w_.Choose(kImportMethod, kSelectedRadio);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(w_.Control(kImportCategoryPrompt).hidden);
  EXPECT_FALSE(w_.Control(kImportCategory).hidden);
  w_.Choose(kImportMethod, kGuessRadio);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_TRUE(w_.Control(kImportCategoryPrompt).hidden);
  EXPECT_TRUE(w_.Control(kImportCategory).hidden);
}

TEST_F(ImportMainTest, BlankName) {
  Start({});
  // The reply is scripted before the click, since the box appears while Ok settles.
  d_.AnswerMessage("You must enter", windows::button::Ok);
  Ok();
  EXPECT_EQ(
      Messages(),
      (std::vector<std::string>{"Information Required: You must enter an Import file name."}));
  // A blank name neither calls the run nor stores a name, nor adds a history row.
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(settings::Read(settings::kImport, settings::kName, "none"), "none");
  EXPECT_TRUE(HistoryNames().empty());
  EXPECT_EQ(w_.View().focus, kImportName);
}

TEST_F(ImportMainTest, OkWritesBeforeTheRun) {
  // Seeds the categories before Main, so the category list offers them.
  Start({.before_main = [] { testing::SeedCategories(testing::SampleDatabase().categories); }});
  w_.Type(kImportName, "links.txt");
  // Radio 3 is "Any ASCII text file", as s.type below confirms.
  w_.Choose(kImportType, 3);
  w_.Choose(kImportMethod, kSelectedRadio);
  ASSERT_EQ(d_.Settle(), "");
  w_.Choose(kImportCategory, 2);  // Mail, News, Software, _After All, _Before All
  ASSERT_EQ(d_.Settle(), "");
  Ok();
  ASSERT_EQ(seen().size(), 1u);
  const Seen s = seen()[0];
  EXPECT_EQ(s.name, "links.txt");
  EXPECT_EQ(s.type, "Any ASCII text file");
  EXPECT_EQ(s.method, "Selected Category");
  EXPECT_EQ(s.category, "News");
  EXPECT_EQ(s.ini_name, "links.txt");
  EXPECT_EQ(s.ini_type, "Any ASCII text file");
  EXPECT_EQ(s.ini_method, "Selected Category");
  EXPECT_EQ(s.ini_category, "News");
  // The window stays open after the run returns.
  EXPECT_TRUE(w_.exists());
  // A new window shows the same settings.
  w_.CloseBox();
  ASSERT_EQ(d_.Settle(), "");
  // Reopening reads back every setting that OK stored.
  Open();
  EXPECT_EQ(w_.Shown(kImportName), "links.txt");
  EXPECT_EQ(w_.Control(kImportType).selected, 3);
  EXPECT_EQ(w_.Control(kImportMethod).selected, kSelectedRadio);
  EXPECT_EQ(w_.Shown(kImportCategory), "News");
}

// The same name given twice appears once in the history.
TEST_F(ImportMainTest, HistoryList) {
  Start({});
  for (const char* name : {"b.htm", "a.htm", "b.htm"}) {
    w_.Type(kImportName, name);
    ASSERT_EQ(d_.Settle(), "");
    // This advance makes each of the three OKs a separate time.
    d_.clock().Advance(100);  // another time, another history record
    Ok();
  }
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"a.htm", "b.htm"}));
  // Row 2 is b.htm, the name typed last.
  EXPECT_EQ(w_.Control(kImportName).selected, 2);
  // Every OK calls the run, duplicates included.
  EXPECT_EQ(seen().size(), 3u);
}

// Type and method are both written with the same text. For example, "any ascii TEXT file" picks
// type 3 regardless of case, and only "selected category" picks the Selected radio. "xyz" and ""
// fall back to HTML and guess.
TEST_F(ImportMainTest, StoredSettings) {
  struct Case {
    std::string stored;
    int type_radio;  // of HTML Document, Comma-delimited file, Any ASCII text file
    int method_radio;
  };
  const Case cases[] = {
      {"make best guess", 1, kGuessRadio},
      {"html document", 1, kGuessRadio},
      {"Comma-Delimited File", 2, kGuessRadio},
      {"any ascii TEXT file", 3, kGuessRadio},
      {"selected category", 1, kSelectedRadio},
      {"xyz", 1, kGuessRadio},
      {"", 1, kGuessRadio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    settings::Write(settings::kImport, settings::kType, c.stored);
    settings::Write(settings::kImport, settings::kCategories, c.stored);
    // The first pass starts Main. Later passes reopen the window so it reads the settings written
    // in this pass.
    if (!w_.exists()) {
      Start({});
    } else {
      w_.CloseBox();
      ASSERT_EQ(d_.Settle(), "");
      Open();
    }
    EXPECT_EQ(w_.Control(kImportType).selected, c.type_radio);
    EXPECT_EQ(w_.Control(kImportMethod).selected, c.method_radio);
  }
}

TEST_F(ImportMainTest, BrowseLongPath) {
  const std::string folder = env_ / "other";
  std::filesystem::create_directory(folder);
  // The path is folder + "/" + the n's + ".htm", so its length is folder.size() + 1 + (300 -
  // folder.size() - 5) + 4 = 300.
  const std::string path = folder + "/" + std::string(300 - folder.size() - 5, 'n') + ".htm";
  ASSERT_EQ(path.size(), 300u);
  const std::string cwd = Cwd();
  Start({});
  d_.AnswerFile(path);
  w_.Click(kImportBrowse);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(d_.Log().back().request.filter,
            "All Files|*.*|HTML files|*.htm;*.html|ASCII files|*.txt");
  EXPECT_EQ(w_.Shown(kImportName), path);
  Ok();
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].name, path);
  EXPECT_EQ(seen()[0].ini_name, path);
  // Neither the browse dialog nor the OK leaves the working folder changed.
  EXPECT_EQ(cwd_in_run_, cwd);
  EXPECT_EQ(Cwd(), cwd);
  // The test expects this 300-byte name to stay out of the history.
  EXPECT_TRUE(HistoryNames().empty());
  EXPECT_TRUE(std::filesystem::exists(env_ / "URL_Y.LGR"));
}

// A category typed instead of picked reaches the run as typed, even though no seeded category
// holds it.
TEST_F(ImportMainTest, TypedCategory) {
  Start({.before_main = [] { testing::SeedCategories(testing::SampleDatabase().categories); }});
  w_.Type(kImportName, "x.htm");
  w_.Choose(kImportMethod, kSelectedRadio);
  ASSERT_EQ(d_.Settle(), "");
  w_.Type(kImportCategory, "Unlisted");
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(w_.View().focus, kImportCategory);
  Ok();
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].category, "Unlisted");
}

TEST_F(ImportMainTest, NameAndComboAgree) {
  Start({});
  w_.Type(kImportName, "kept.htm");
  ASSERT_EQ(d_.Settle(), "");
  // Picks the popup's first item, reached by a right click on control 0.
  d_.AnswerPopup(1);
  w_.Click(0, windows::key::RightButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(d_.Log().back().request.text, "~");  // unavailable without "Export1"
  EXPECT_EQ(w_.Shown(kImportName), "kept.htm");

  const std::string fixture = env_ / "fixture.htm";
  testing::WriteInput(fixture, "<a href=\"http://x/\">X</a>\n");
  // Setting Export1 makes the popup's item the fixture path.
  settings::Write(settings::kHistory, settings::kExport1, fixture);
  d_.AnswerPopup(1);
  w_.Click(0, windows::key::RightButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(d_.Log().back().request.text, fixture);
  EXPECT_EQ(w_.Shown(kImportName), fixture);
  Ok();
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].name, fixture);

  // A blank name with history entries becomes the first entry, in both.
  settings::Write(settings::kImport, settings::kName, "");
  w_.CloseBox();
  ASSERT_EQ(d_.Settle(), "");
  Open();
  EXPECT_EQ(w_.Shown(kImportName), fixture);
  // After the stored name is blanked, the reopened window shows history row 1 both in the edit and
  // as the selection.
  EXPECT_EQ(w_.Control(kImportName).selected, 1);
  Ok();
  ASSERT_EQ(seen().size(), 2u);
  EXPECT_EQ(seen()[1].name, fixture);
}

// The stored ask method is ignored here because the table has no ask_category. Help is disabled
// because it has no kImportHelp.
TEST_F(ImportMainTest, LaterEntries) {
  settings::Write(settings::kImport, settings::kCategories, "Ask for Each URL");
  Start({});
  EXPECT_TRUE(w_.Control(kImportMethodAsk).disabled);
  EXPECT_EQ(w_.Control(kImportMethod).selected, kGuessRadio);
  EXPECT_TRUE(w_.Control(kImportHelpButton).disabled);
}

TEST_F(ImportMainTest, LaterEntriesPresent) {
  settings::Write(settings::kImport, settings::kCategories, "Ask for Each URL");
  // Designated initializers must follow the declaration order, so every field is given.
  Start({.before_main = {}, .ask = true, .help = true, .real_run = false});
  EXPECT_FALSE(w_.Control(kImportMethodAsk).disabled);
  EXPECT_EQ(w_.Control(kImportMethod).selected, kAskRadio);
  EXPECT_FALSE(w_.Control(kImportHelpButton).disabled);
  w_.Click(kImportHelpButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(helps_, 1);
}

TEST_F(ImportMainTest, EndToEnd) {
  const testing::BookmarkFile file = testing::MakeBookmarkFile(2, 5, 40);
  const std::string folder = env_ / "exports";
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/bookmarks.html";
  testing::WriteInput(path, file.text);
  Start({.before_main = {}, .ask = false, .help = false, .real_run = true});
  // The generated file's location too long to store is told at the end.
  ASSERT_EQ(file.too_long, 1);
  d_.AnswerMessage("passed over", windows::button::Ok);
  d_.AnswerFile(path);
  w_.Click(kImportBrowse);
  ASSERT_EQ(d_.Settle(), "");
  w_.Click(kImportOk);
  ASSERT_EQ(d_.Settle(), "");
  // At most 100 ticks are allowed, so a run that never closes its progress window ends the loop
  // and fails on the records below.
  for (int i = 0; i < 100 && d_.Window("ProgressWindow").exists(); ++i)
    ASSERT_EQ(d_.Advance(1), "");
  ASSERT_EQ(d_.Settle(), "");
  std::vector<testing::BookmarkItem> stored;
  // Reads the location file while holding the run baton, so the read does not interleave with
  // Main's thread.
  d_.WithBaton([&] { stored = testing::StoredLocations(); });
  EXPECT_EQ(testing::Rows(stored), testing::Rows(file.stored));
  EXPECT_EQ(w_.Shown(kImportName), path);
  EXPECT_EQ(w_.Control(kImportType).selected, 1);
  EXPECT_EQ(HistoryNames(), (std::vector<std::string>{path}));
  // The window takes input again.
  w_.Choose(kImportMethod, kSelectedRadio);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(w_.Control(kImportCategory).hidden);
}

}  // namespace
}  // namespace sitlog

// ExportFile end to end: real LGR data files in a temporary directory, the
// export written through the text-file driver, the progress window under
// the headless driver.

#include "app/export/export_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/test_environment_for_test.h"
#include "app/export/export_fixture_for_test.h"
#include "app/standard/file_open_check.h"
#include "app/standard/other_window_for_test.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "os/failing_file_layer.h"
#include "platform/records/dispatch.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"

namespace sitlog {
namespace {

using windows::headless::HeadlessDriver;

// Returns the whole file as raw bytes. A path that cannot be opened gives an empty string, because
// the two stream iterators are then equal from the start.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True whenever stat succeeds, so a directory counts as existing just as a regular file does.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Each new search starts one character after the last hit, so matches may overlap: Count("aaa",
// "aa") finds positions 0 and 1 and returns 2.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Writes the fixture's snippets and `locations` into fresh data files.
void WriteDataFiles(const std::vector<ExportLocation>& locations) {
  // Each data file goes through the program's open check and is closed again before the fixture
  // records are seeded into it.
  for (const GlobalFile* file : {&Categories(), &SITLOG()}) {
    CheckFileOpen(*file);
    records::FileClose(*file);
  }
  testing::Seed(testing::FixtureData(locations));
}

std::vector<ExportLocation> Seven() {
  std::vector<ExportLocation> out;
  for (int i = 0; i < 7; ++i) {
    out.push_back({"http://" + std::to_string(i) + ".example/", "Site " + std::to_string(i), "News",
                   i, "http", ""});
  }
  return out;
}

// Each test gets a fresh environment and a headless driver. response_ is -1 until Main stores what
// ExportFile answered.
class ExportFileTest : public ::testing::Test {
 protected:
  // Starts Main: fixture files, settings, then ExportFile. The tests of
  // slicing take a small budget, so that one timer event writes three of
  // seven locations.
  void Start(std::vector<ExportLocation> locations, std::string type, std::string name,
             std::function<void()> before = {}, std::int64_t budget = kBytesPerCycle) {
    // The lambda copies its arguments because it runs inside Main under the driver, not in this
    // call.
    d_.StartMain("Main", [=, this] {
      WriteDataFiles(locations);
      SharedGlobals& g = Globals();
      g.ExportName = name;
      g.ExportType = type;
      g.ExportCategories = "All";
      g.ExportSiteInfo = 1;
      g.ExportRatings = 1;
      // The hook runs after the settings and before the export, so a test can change what the
      // export meets without affecting the seeding above.
      if (before) before();
      // A budget equal to kExportBytesPerCycle takes the plain ExportFile path; every other budget
      // goes through ExportFileWithBudget.
      response_ = budget == kExportBytesPerCycle
                      ? CallProcedure(0, ExportFile)
                      : CallProcedure(0, [budget] { ExportFileWithBudget(budget); });
    });
  }
  // Lets the timer run until the progress window has closed.
  void RunToEnd() {
    // The timer advances one event at a time while the progress window exists, and the loop stops
    // after 100 events even if the window never closes.
    ASSERT_EQ(d_.Settle(), "");
    for (int i = 0; i < 100 && d_.Window("ProgressWindow").exists(); ++i)
      ASSERT_EQ(d_.Advance(1), "");
    ASSERT_EQ(d_.Settle(), "");
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& e : d_.Log()) out.push_back(e.request.text);
    return out;
  }

  testing::TestEnvironment env_;
  HeadlessDriver d_;
  // Atomic because Main sets it and the test body reads it.
  std::atomic<std::int32_t> response_{-1};
};

TEST_F(ExportFileTest, TableGoldenOnRealFiles) {
  Start(testing::FixtureLocations(), "HTML - Table", "SITLEXP.HTM");
  RunToEnd();
  EXPECT_EQ(response_, 1);
  EXPECT_EQ(ReadFile(env_ / "SITLEXP.HTM"), testing::Golden("table.htm"));
}

// Locations of two categories stored in turn open a section each; every
// section shows its category's snippets, each read from CatHTML once.
TEST_F(ExportFileTest, EachSnippetIsReadOnceARun) {
  // Even indices are News and odd ones are Mail, so the categories alternate. That gives four News
  // sections (0, 2, 4, 6) and three Mail sections (1, 3, 5), matching the counts of 4, 4 and 3
  // below.
  std::vector<ExportLocation> alternating = Seven();
  for (std::size_t i = 0; i < alternating.size(); ++i) {
    alternating[i].category = i % 2 == 0 ? "News" : "Mail";
  }
  // Counts record operations while it is in scope; the CatHTML bound below would fail if each of
  // the seven sections read its snippets again.
  records::ScopedInterposer interposer;
  Start(alternating, "HTML - Table", "SITLEXP.HTM", {}, kExportBytesPerCycle);
  RunToEnd();
  EXPECT_EQ(response_, 1);
  const std::string page = ReadFile(env_ / "SITLEXP.HTM");
  EXPECT_EQ(Count(page, "<tr><td><li>"), 7);
  EXPECT_EQ(Count(page, "<!-- bc news -->"), 4);
  EXPECT_EQ(Count(page, "<!-- ac news -->"), 4);
  EXPECT_EQ(Count(page, "<!-- bct mail -->"), 3);
  // Five kinds a category, and the title of "_Before All".
  EXPECT_LE(interposer->Count(di::OpGetByKey, static_cast<const records::FileDecl*>(&CatHTML())),
            2 * 5 + 1);
}

// The export's own budget writes a small file in the first timer event.
TEST_F(ExportFileTest, OwnBudgetWritesSevenLocationsInOneTimerEvent) {
  // With the export's own budget, the first Settle leaves the progress window open. One timer
  // event then writes all seven locations and closes it.
  Start(Seven(), "HTML - Table", "SITLEXP.HTM", {}, kExportBytesPerCycle);
  ASSERT_EQ(d_.Settle(), "");
  ASSERT_TRUE(d_.Window("ProgressWindow").exists());
  ASSERT_EQ(d_.Advance(1), "");
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(d_.Window("ProgressWindow").exists());
  EXPECT_EQ(response_, 1);
  EXPECT_EQ(Count(ReadFile(env_ / "SITLEXP.HTM"), "<tr><td><li>"), 7);
}

// One timer event writes three of seven locations; Cancel or the close
// box then leaves a complete page of those three and answers 2.

class ExportFileCancelTest : public ExportFileTest, public ::testing::WithParamInterface<bool> {};

// A true parameter uses the close box and false clicks Cancel. Either way the run stops after one
// timer event and must still end the page properly.
TEST_P(ExportFileCancelTest, OneTimerEventWritesThreeAndClosingKeepsAWholePage) {
  Start(Seven(), "HTML - Table", "SITLEXP.HTM");
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(d_.Window("ProgressWindow").Shown(kProgressLowerText), " 14% Completed");
  ASSERT_EQ(d_.Advance(1), "");
  EXPECT_EQ(d_.Window("ProgressWindow").Shown(kProgressLowerText), " 57% Completed");
  if (GetParam()) {
    d_.Window("ProgressWindow").CloseBox();
  } else {
    d_.Window("ProgressWindow").Click(kProgressCancel);
  }
  ASSERT_EQ(d_.Settle(), "");
  // 2 is the answer of a stopped run, the same as for a refused one.
  EXPECT_EQ(response_, 2);
  const std::string page = ReadFile(env_ / "SITLEXP.HTM");
  EXPECT_EQ(Count(page, "<tr><td><li>"), 3);
  EXPECT_EQ(Count(page, "<h2>Index</h2>"), 1);
  // The last 16 bytes are the 14 of "</body></html>" plus CR LF, so the page was closed off rather
  // than cut off in the middle of a row.
  EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
}
INSTANTIATE_TEST_SUITE_P(CancelOrCloseBox, ExportFileCancelTest, ::testing::Bool());

TEST_F(ExportFileTest, LowerTextEndsWithProcessCompleted) {
  Start(Seven(), "Comma-Delimited", "out.csv");
  ASSERT_EQ(d_.Settle(), "");
  std::vector<std::string> shown = {d_.Window("ProgressWindow").Shown(kProgressLowerText)};
  ASSERT_EQ(d_.Advance(1), "");
  shown.push_back(d_.Window("ProgressWindow").Shown(kProgressLowerText));
  ASSERT_EQ(d_.Advance(1), "");
  shown.push_back(d_.Window("ProgressWindow").Shown(kProgressLowerText));
  // The last event reads the end, shows "Process Completed" and closes.
  ASSERT_EQ(d_.Advance(1), "");
  // The window must be gone after the fourth event, not merely showing 100%.
  const bool completed_seen = !d_.Window("ProgressWindow").exists();
  EXPECT_EQ(shown,
            (std::vector<std::string>{" 14% Completed", " 57% Completed", "100% Completed"}));
  EXPECT_TRUE(completed_seen);
  EXPECT_EQ(response_, 1);
  EXPECT_EQ(Count(ReadFile(env_ / "out.csv"), "\r\n"), 7);
}

TEST_F(ExportFileTest, SettingsChangedMidRunDoNotChangeTheFormat) {
  Start(Seven(), "HTML - Table", "SITLEXP.HTM");
  ASSERT_EQ(d_.Settle(), "");
  ASSERT_EQ(d_.Advance(1), "");
  // The settings change between timer events, after the first slice has run. Because the page
  // keeps the table form and its seven placeholder cells, the format is fixed when the run starts.
  d_.WithBaton([] {
    Globals().ExportType = "ASCII";
    Globals().ExportSiteInfo = 0;
    Globals().ExportCategories = "Selected";
  });
  RunToEnd();
  EXPECT_EQ(response_, 1);
  const std::string page = ReadFile(env_ / "SITLEXP.HTM");
  EXPECT_EQ(Count(page, "<tr><td><li>"), 7);
  EXPECT_EQ(Count(page, "<td>No Description</td>"), 7);
}

// Names the program cannot or must not write: a box, answer 2, the
// program goes on.
TEST_F(ExportFileTest, MissingFolderOrFolderThatIsAFileGivesTheBoxAndTwo) {
  { std::ofstream(env_ / "plain") << "x"; }
  std::atomic<int> clicks{0};
  // Captures by reference; this is sound because the test body waits on Settle below.
  d_.StartMain("Main", [&, this] {
    WriteDataFiles(testing::FixtureLocations());
    // Another thread's window, which must stay usable while the box waits.
    testing::StartOtherWindow(clicks);
    SharedGlobals& g = Globals();
    g.ExportType = "HTML - Table";
    g.ExportCategories = "All";
    // First a folder that does not exist, then a path that runs through a regular file.
    for (const std::string& name : {env_ / "nodir/x.htm", env_ / "plain/x.htm"}) {
      g.ExportName = name;
      response_ = CallProcedure(0, ExportFile);
      // If the first name is not refused, the second is skipped and the check below fails on the
      // wrong answer.
      if (response_ != 2) return;
    }
  });
  ASSERT_NE(d_.Settle(), "");  // the first box waits
  d_.Window("Other").Click(1);
  EXPECT_NE(d_.Settle(), "");
  EXPECT_EQ(clicks, 1);
  d_.AnswerMessage("Error opening", windows::button::Ok);
  // After the first box is answered, exactly one request must be pending: the box for the second
  // name, which is answered by its id.
  const auto pending = d_.backend().Pending();
  ASSERT_EQ(pending.size(), 1u);
  d_.backend().Answer(pending[0].id, {windows::button::Ok, std::nullopt});
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(response_, 2);
  const std::vector<std::string> texts = MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Error opening " + (env_ / "nodir/x.htm") + ": Path Not Found");
  EXPECT_EQ(texts[1], "Error opening " + (env_ / "plain/x.htm") + ": Path Not Found");
  EXPECT_FALSE(d_.halt_text().has_value());
  // The refusal must not create the missing folder.
  EXPECT_FALSE(Exists(env_ / "nodir"));
  EXPECT_TRUE(d_.Window("Other").exists());
}

TEST_F(ExportFileTest, OwnFilesAndOwnFramePagesAreRefused) {
  // Its bytes are saved so the test can show that the refused export left the program's own data
  // file untouched.
  const std::string data = env_ / "URL_L.LGR";
  std::string before;
  // Answers registered before Main starts take each refusal box as it comes up.
  d_.AnswerMessage("Error opening", windows::button::Ok);
  d_.AnswerMessage("frame pages", windows::button::Ok);
  d_.StartMain("Main", [&, this] {
    WriteDataFiles(testing::FixtureLocations());
    before = ReadFile(data);
    SharedGlobals& g = Globals();
    g.ExportCategories = "All";
    g.ExportType = "HTML - Table";
    g.ExportName = "URL_L.LGR";
    std::int32_t first = CallProcedure(0, ExportFile);
    g.ExportType = "HTML - Frame";
    g.ExportName = "mylinksc.htm";
    std::int32_t second = CallProcedure(0, ExportFile);
    // The result is 0 unless both calls were refused, so one check covers both cases.
    response_ = first == 2 && second == 2 ? 2 : 0;
  });
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(response_, 2);
  EXPECT_EQ(ReadFile(data), before);
  EXPECT_FALSE(Exists(env_ / "mylinksc.htm"));
  EXPECT_EQ(MessageTexts().size(), 2u);
}

TEST_F(ExportFileTest, UnknownTypeTouchesNoFile) {
  d_.AnswerMessage("not an export type", windows::button::Ok);
  d_.StartMain("Main", [this] {
    Globals().ExportType = "";
    Globals().ExportName = "SITLEXP.HTM";
    response_ = CallProcedure(0, ExportFile);
  });
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(response_, 2);
  EXPECT_FALSE(Exists(env_ / "SITLEXP.HTM"));
  // Main never seeded the data files in this test, so their absence shows the export did not
  // create them either.
  EXPECT_FALSE(Exists(env_ / "URL_L.LGR"));
}

// A full disk while the page is written: "Error adding to ..." with Abort
// and Ignore.
class ExportFileWriteFailureTest : public ExportFileTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(ExportFileWriteFailureTest, FailedLineWriteOffersAbortAndIgnore) {
  const int button = GetParam();
  // Wraps the current file layer; FailNth below makes the first write fail with a disk-full error.
  os::FailingFileLayer failing(os::CurrentFileLayer());
  os::FileLayer* previous = nullptr;
  d_.AnswerMessage("Error adding to SITLEXP.HTM", button);
  // Installing the layer in the hook keeps the seeding on the normal layer, so only the export's
  // writes can fail.
  Start(testing::FixtureLocations(), "HTML - Table", "SITLEXP.HTM", [&] {
    previous = os::SetCurrentFileLayer(&failing);
    failing.FailNth(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  });
  RunToEnd();
  // Restores the previous layer for later code.
  os::SetCurrentFileLayer(previous);
  ASSERT_EQ(MessageTexts().size(), 1u);
  // rfind from position 0 tests only the prefix, because the error detail that follows is not
  // fixed.
  EXPECT_EQ(MessageTexts()[0].rfind("Error adding to SITLEXP.HTM: ", 0), 0u) << MessageTexts()[0];
  // Ignore lets the run complete with answer 1 and exit code 0. Abort halts the program with a
  // non-zero exit code.
  if (button == windows::button::Ignore) {
    EXPECT_EQ(response_, 1);
    EXPECT_EQ(d_.exit_code(), 0);
  } else {
    EXPECT_TRUE(d_.halt_text().has_value());
    EXPECT_NE(d_.exit_code(), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(AbortOrIgnore, ExportFileWriteFailureTest,
                         ::testing::Values(windows::button::Ignore, windows::button::Abort));

}  // namespace
}  // namespace sitlog

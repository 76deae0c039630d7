// The text viewers on the headless driver, started from Main's Help menu
// or from the export window, over small fixture files in a temporary
// current folder; the program's own texts folder is kept out of reach.

#include "app/tools/text_viewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/data/globals.h"
#include "app/data/settings.h"
#include "app/data/test_environment_for_test.h"
#include "app/export/export_main.h"
#include "app/frame/main_frame.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"
#include "app/tools/find_text.h"
#include "app/tools/viewer_print.h"
#include "app/tools/viewer_texts.h"
#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "os/file_layer.h"
#include "platform/report/print_target.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
namespace vf = view_window_field;
namespace sf = search_window_field;

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes "\r\n" and every other byte exactly as given, so the line-ending case
  // reaches the loader unchanged.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const DriverWindow& w) {
  std::vector<std::string> out;
  // Only the first cell of each row is taken, since the list has one column.
  for (const auto& row : w.Cells(vf::kList)) out.push_back(row.at(0));
  return out;
}

// Main with the four viewers (and the export window), in a folder of its
// own; no texts folder beside the program.
class ViewerRun {
 public:
  explicit ViewerRun(bool with_main = true) {
    // Points the texts folder at "no-texts" under the fixture folder, so the file can only be
    // found in the current folder.
    SetViewerTextsFolder(env / "no-texts");
    ProcedureTable table;
    table[ProcedureId::kReadMe] = ReadMe;
    table[ProcedureId::kWhatsNew] = WhatsNew;
    table[ProcedureId::kExportHelp] = ExportHelp;
    table[ProcedureId::kImportHelp] = ImportHelp;
    table[ProcedureId::kExportMain] = ExportMain;
    // Only these five procedures can be started; the destructor installs an empty table again.
    InstallProcedures(std::move(table));
    if (!with_main) return;
  }
  ~ViewerRun() {
    // Puts back an empty procedure table and texts folder, so nothing carries into the next run.
    InstallProcedures({});
    SetViewerTextsFolder("");
  }
  void StartMain() {
    d.StartMain("Main", [] {
      ResetGlobals();
      // Main runs as the driver's main procedure, and any threads it started are closed when it
      // returns.
      Main();
      runtime::Runtime::Current()->CloseRemainingThreads();
    });
    // Settle fails the test on any non-empty driver report.
    Settle();
  }
  void Settle() { ASSERT_EQ(d.Settle(), ""); }
  DriverWindow Frame() { return d.Window("Siteloft"); }
  // Runs the progress window's timer until it closes.
  void LoadToEnd() {
    Settle();
    // One step per pass until the progress window is gone; the cap of 1000 stops a load that never
    // ends from hanging, and each step must report nothing.
    for (int i = 0; i < 1000 && d.Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d.Advance(1), "");
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    // The texts of every message the driver answered, in order, so load warnings and edge
    // questions both show up here.
    for (const auto& e : d.Log()) out.push_back(e.request.text);
    return out;
  }

  testing::TestEnvironment env;
  HeadlessDriver d;
};

// A readme of `n` lines "line 1", "line 2", ...
std::string Numbered(int n) {
  std::string out;
  // Each line ends in "\n", so Numbered(36) gives 36 rows.
  for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

TEST(TextViewerTest, LoadingExpandsTabsCutsLongLinesAndWarnsOfMissingOrEmptyFiles) {
  const std::string e_acute = "\xC3\xA9";
  std::string long_line;
  for (int i = 0; i < 150; ++i) long_line += e_acute;  // 300 bytes
  // 300 bytes are cut to 254, which is 127 two-byte characters, because 255 would split a
  // character.
  std::string cut;
  for (int i = 0; i < 127; ++i) cut += e_acute;  // 254: no half character
  const struct {
    std::string name;
    std::optional<std::string> content;  // nullopt: no file
    std::vector<std::string> lines;
    std::string message;  // "" none
    bool enabled;
  } cases[] = {
      {"tabs", "a\tb\n\tc\n", {"a       b", "        c"}, "", true},
      {"a 300-byte line", long_line + "\nnext\n", {cut, "next"}, "", true},
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82\n",
       {"Gr\xC3\xBC\xC3\x9F"
        "e \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82"},
       "",
       true},
      {"CR LF and LF", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}, "", true},
      {"missing",
       std::nullopt,
       {},
       "readme.txt File Load Error.  Error: File Not Found (2).",
       false},
      {"empty",
       "",
       {},
       "readme.txt File Load Error.  The file you've requested contains no text.",
       false},
  };
  // Each case runs in a fresh ViewerRun, so no file or message answer carries over. Tabs go to the
  // next multiple of 8 columns: "a\tb" puts b after 7 blanks, and "\tc" gives 8 blanks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerRun r;
    if (c.content) WriteFile(r.env / "readme.txt", *c.content);
    // The answer is registered before the warning appears; cases with no message expect an empty
    // log.
    if (!c.message.empty()) r.d.AnswerMessage(c.message, windows::button::Ok);
    r.StartMain();
    r.Frame().Menu(kReadMeItem);
    r.LoadToEnd();
    DriverWindow w = r.d.Window("README$VIEWWINDOW");
    ASSERT_TRUE(w.exists());
    EXPECT_EQ(w.View().caption, "Using Siteloft");
    EXPECT_EQ(Lines(w), c.lines);
    // Missing and empty files leave the list disabled, while every loaded case enables it.
    EXPECT_EQ(!w.Control(vf::kList).disabled, c.enabled);
    EXPECT_EQ(r.Texts(),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // Find Next starts disabled whether or not the load worked.
    EXPECT_TRUE(w.Control(vf::kFindNext).disabled);
  }
}

// 100,000 bytes load over several timer events with the percentage text
// of the member; Cancel asks first.
TEST(TextViewerTest, ALargeFileLoadsOverTimerEventsAndCancelAsksFirst) {
  std::string big;
  // 1000 lines of 99 letters plus a newline make 100-byte lines and 100,000 bytes: five reads of
  // 20000 bytes.
  for (int i = 0; i < 1000; ++i) big += std::string(99, 'a' + i % 26) + "\n";
  {
    SCOPED_TRACE("WhatsNew, to the end");
    ViewerRun r;
    WriteFile(r.env / "whatsnew.txt", big);
    r.StartMain();
    r.Frame().Menu(kWhatsNewItem);
    r.Settle();
    DriverWindow progress = r.d.Window("ProgressWindow");
    ASSERT_TRUE(progress.exists());
    EXPECT_EQ(progress.View().caption, "Reading File");
    EXPECT_EQ(progress.Shown(kProgressUpperText), "New in this Release");
    std::vector<std::string> shown;
    // At most ten steps. The lower text is taken only while the window still exists, so the five
    // values show each 20000-byte step, the last at 100% before the window closes.
    for (int i = 0; i < 10 && progress.exists(); ++i) {
      ASSERT_EQ(r.d.Advance(1), "");
      if (r.d.Window("ProgressWindow").exists())
        shown.push_back(progress.Shown(kProgressLowerText));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         " 20% Completed (20000) bytes", " 40% Completed (40000) bytes",
                         " 60% Completed (60000) bytes", " 80% Completed (80000) bytes",
                         "100% Completed (100000) bytes"}));
    // Every one of the 1000 lines reaches the list.
    EXPECT_EQ(Lines(r.d.Window("WHATSNEW$VIEWWINDOW")).size(), 1000u);
  }
  {
    SCOPED_TRACE("ExportHelp");
    ViewerRun r;
    WriteFile(r.env / "Export.Txt", big);
    // ExportHelp is called directly on the driver's main thread, as the export window's Help!
    // button would call it.
    r.d.StartMain("Main", [] { ExportHelp(); });
    r.Settle();
    DriverWindow progress = r.d.Window("ProgressWindow");
    EXPECT_EQ(progress.Shown(kProgressUpperText), "Help About Exporting");
    ASSERT_EQ(r.d.Advance(1), "");
    // ExportHelp's member has show_bytes false, so the lower text has only the percentage.
    EXPECT_EQ(progress.Shown(kProgressLowerText), " 20% Completed");
  }
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Cancel, OK" : "Cancel, Cancel");
    ViewerRun r;
    WriteFile(r.env / "readme.txt", big);
    r.d.AnswerMessage("Are you certain you want to stop loading readme.txt?",
                      stop ? windows::button::Ok : windows::button::Cancel);
    r.StartMain();
    r.Frame().Menu(kReadMeItem);
    r.Settle();
    // Two steps read 40,000 bytes (400 lines) before Cancel is clicked.
    ASSERT_EQ(r.d.Advance(1), "");
    ASSERT_EQ(r.d.Advance(1), "");
    r.d.Window("ProgressWindow").Click(kProgressCancel);
    r.LoadToEnd();
    // Only the stop question is shown, whichever button answers it.
    EXPECT_EQ(r.Texts().size(), 1u);
    // OK keeps the 400 lines read so far, while Cancel reads on to all 1000.
    EXPECT_EQ(Lines(r.d.Window("README$VIEWWINDOW")).size(), stop ? 400u : 1000u);
  }
  {
    SCOPED_TRACE("a read error half-way");
    ViewerRun r;
    WriteFile(r.env / "readme.txt", big);
    // The failing layer wraps the current one, so reads pass through until FailFrom is set.
    os::FailingFileLayer failing(os::CurrentFileLayer());
    os::FileLayer* previous = os::SetCurrentFileLayer(&failing);
    r.StartMain();
    r.Frame().Menu(kReadMeItem);
    r.Settle();
    // One step reads the first 20000 bytes, 200 lines, before reads start failing.
    ASSERT_EQ(r.d.Advance(1), "");
    // Reads then fail with EIO, an error other than the end of the file, so the load stops with a
    // warning instead of finishing.
    failing.FailFrom(os::FailingFileLayer::Call::kRead, 1, os::ErrorNumberFromErrno(EIO));
    // Only the start of the warning is given here; the check below matches the same prefix.
    r.d.AnswerMessage("readme.txt File Load Error.  Error: ", windows::button::Ok);
    r.LoadToEnd();
    // The previous layer is put back before the assertions below, which may return early.
    os::SetCurrentFileLayer(previous);
    const std::vector<std::string> texts = r.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("readme.txt File Load Error.  Error: ", 0), 0u) << texts[0];
    const std::size_t kept = Lines(r.d.Window("README$VIEWWINDOW")).size();
    // The 200 lines of the first step survive, but not the whole file.
    EXPECT_GE(kept, 200u);
    EXPECT_LT(kept, 1000u);
  }
}

TEST(FindTextTest, FindsTheNextMatchingLineInEachDirectionAndCase) {
  // Rows 1 to 6 as the list numbers them. FindText starts on the row after `start`, or before it
  // going up, so start 0 going down checks row 1 first.
  const std::vector<std::string> lines = {"Alpha and beta", "the port is open", "export it",
                                          "port.",          "export port",      "ALPHA"};
  const struct {
    std::string name;
    FindSettings s;
    int start;
    int found;  // 0: the edge
  } cases[] = {
      {"case folded", {"alpha", false, false, FindDirection::kDown}, 0, 1},
      {"match case", {"ALPHA", false, true, FindDirection::kDown}, 0, 6},
      {"match case misses", {"alpha", false, true, FindDirection::kDown}, 0, 0},
      {"whole word", {"port", true, false, FindDirection::kDown}, 0, 2},
      {"not inside a word, nor before a full stop",
       {"port", true, false, FindDirection::kDown},
       2,
       0},
      {"part of a word without whole word", {"port", false, false, FindDirection::kDown}, 2, 3},
      {"trailing blanks of the text ignored", {"port   ", true, false, FindDirection::kDown}, 0, 2},
      {"the selected line is skipped", {"alpha", false, false, FindDirection::kDown}, 1, 6},
      {"from the line before the last", {"alpha", false, false, FindDirection::kDown}, 5, 6},
      {"up", {"alpha", false, false, FindDirection::kUp}, 6, 1},
      {"up to the edge", {"alpha", false, false, FindDirection::kUp}, 1, 0},
      {"accents folded", {"\xC3\xA9t\xC3\xA9", false, false, FindDirection::kDown}, 0, 0},
  };
  // `found` is the 1-based row; a case with 0 expects the search to reach the edge.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FindResult r = FindText(lines, c.s, c.start);
    EXPECT_EQ(r.found, c.found != 0);
    if (c.found != 0) {
      EXPECT_EQ(r.line, c.found);
    }
  }
  EXPECT_TRUE(LineMatches("\xC3\x89T\xC3\x89 ici", {"\xC3\xA9t\xC3\xA9", true, false}));
  EXPECT_FALSE(LineMatches("\xC3\x89T\xC3\x89 ici", {"\xC3\xA9t\xC3\xA9", true, true}));
  // An empty list never finds anything, which is why RunFind keeps asking at the edge until the
  // answer is not Yes.
  EXPECT_TRUE(FindText({}, {"x"}, 0).found == false);
}

// The find window and the questions at the edges, in the Read Me viewer.
class FindRun : public ViewerRun {
 public:
  // Loads the readme fully and keeps the view window for the steps that follow.
  void Open(const std::string& content) {
    WriteFile(env / "readme.txt", content);
    StartMain();
    Frame().Menu(kReadMeItem);
    LoadToEnd();
    w = d.Window("README$VIEWWINDOW");
    ASSERT_TRUE(w.exists());
  }
  // Find... with these settings; Find or Cancel.
  void Find(const std::string& text, bool find = true, int direction_row = 0, bool whole = false) {
    w.Click(vf::kFind);
    Settle();
    DriverWindow s = d.Window("README$ASC1:SEARCHWINDOW");
    ASSERT_TRUE(s.exists());
    // Read before anything is typed, so a test can check the text the window opened with.
    shown_text = s.Shown(sf::kText);
    if (whole) s.Click(sf::kWholeWord);
    // Row 1 of the Direction option is Up; 0 keeps the current choice.
    if (direction_row != 0) s.Choose(sf::kDirection, direction_row);
    if (!text.empty()) s.Type(sf::kText, text);
    s.Click(find ? sf::kFind : sf::kCancel);
    Settle();
  }
  int Selected() { return w.Control(vf::kList).selected; }

  // An empty handle until Open finds the view window.
  DriverWindow w{nullptr, 0};
  std::string shown_text;
};

TEST(TextViewerTest, FindNextGoesFromMatchToMatchOfTheFindWindowsText) {
  FindRun r;
  // Rows: 1 "zero", 2 "the port is", 3 "export", 4 "the port again".
  r.Open("zero\nthe port is\nexport\nthe port again\n");
  EXPECT_TRUE(r.w.Control(vf::kFindNext).disabled);
  r.Find("port", true, 0, /*whole=*/true);
  EXPECT_EQ(r.d.Window("README$ASC1:SEARCHWINDOW").exists(), false);
  EXPECT_FALSE(r.w.Control(vf::kFindNext).disabled);
  // A whole-word search from the top finds row 2.
  EXPECT_EQ(r.Selected(), 2);
  r.w.Click(vf::kFindNext);
  r.Settle();
  EXPECT_EQ(r.Selected(), 4);  // "export" is no whole word
  // The text starts empty at every Find; the checks and direction stay.
  r.Find("", false);
  // The entry opened empty although "port" was the last text.
  EXPECT_EQ(r.shown_text, "");
  DriverWindow s{nullptr, 0};
  EXPECT_TRUE(r.w.Control(vf::kFindNext).disabled);  // Cancel
  r.w.Click(vf::kFind);
  r.Settle();
  s = r.d.Window("README$ASC1:SEARCHWINDOW");
  // The whole word check from the first Find is still set.
  EXPECT_TRUE(s.Control(sf::kWholeWord).checked);
  s.Choose(sf::kDirection, 1);  // Up
  s.Click(sf::kCancel);
  r.Settle();
  r.w.Click(vf::kFind);
  r.Settle();
  s = r.d.Window("README$ASC1:SEARCHWINDOW");
  // The Up direction chosen before the last Cancel is kept.
  EXPECT_EQ(s.Control(sf::kDirection).selected, 1);
  s.Click(sf::kFind);  // an empty text is a Cancel
  r.Settle();
  EXPECT_TRUE(r.w.Control(vf::kFindNext).disabled);
  // No warning or edge question was asked, so no search ran.
  EXPECT_TRUE(r.Texts().empty());
}

TEST(TextViewerTest, QuestionsAtTheEdges) {
  const std::string kEnd =
      "The end of the viewed file was encountered.  Do you want to start again from the "
      "beginning?";
  const std::string kBeginning =
      "The beginning of the viewed file was encountered.  Do you want to start again from the end "
      "of the file?";
  {
    SCOPED_TRACE("down: Yes goes on from the top, No keeps the selection");
    FindRun r;
    r.Open("alpha\nbeta\ngamma\n");
    // Row 2 is selected. Find Next from it checks row 3, reaches the end, and after Yes starts
    // again at row 1 and finds beta at row 2.
    r.Find("beta");
    EXPECT_EQ(r.Selected(), 2);
    r.d.AnswerMessage(kEnd, windows::button::Yes);
    r.w.Click(vf::kFindNext);
    r.Settle();
    EXPECT_EQ(r.Selected(), 2);  // found again after the wrap
    r.d.AnswerMessage(kEnd, windows::button::No);
    // With the last row selected the search is at the end at once, and No leaves row 3 selected.
    r.w.ClickRow(vf::kList, 3);
    r.Settle();
    r.w.Click(vf::kFindNext);
    r.Settle();
    EXPECT_EQ(r.Selected(), 3);
    // Two questions, one for each Find Next.
    ASSERT_EQ(r.d.Log().size(), 2u);
    EXPECT_EQ(r.d.Log()[0].request.caption, "End of File Error");
  }
  {
    SCOPED_TRACE("up");
    FindRun r;
    r.Open("alpha\nbeta\ngamma\n");
    r.w.ClickRow(vf::kList, 2);
    r.Settle();
    r.d.AnswerMessage(kBeginning, windows::button::Yes);
    // Going up from row 2 checks only row 1, then asks; after Yes it restarts below the last row
    // and finds gamma at row 3.
    r.Find("gamma", true, 1);
    EXPECT_EQ(r.Selected(), 3);
    ASSERT_EQ(r.d.Log().size(), 1u);
    EXPECT_EQ(r.d.Log()[0].request.caption, "Beginning of File Error");
  }
  {
    SCOPED_TRACE("an empty list asks at once, and again after Yes");
    FindRun r;
    // The empty-file warning is answered before the viewer opens.
    r.d.AnswerMessage("contains no text", windows::button::Ok);
    r.Open("");
    r.d.AnswerMessage(kEnd, windows::button::Yes);
    r.d.AnswerMessage(kEnd, windows::button::Yes);
    r.d.AnswerMessage(kEnd, windows::button::No);
    r.Find("x");
    // The load warning plus three edge questions: Yes, Yes, then No ends the loop.
    EXPECT_EQ(r.Texts().size(), 4u);
  }
}

TEST(TextViewerTest, PrintSendsEveryLineInPagesOfThirtyFiveLines) {
  // Print jobs go to a recording target so that their pages and items can be inspected.
  auto target = std::make_shared<report::RecordingPrintTarget>();
  report::SetPrintTarget(target);
  {
    FindRun r;
    // 36 lines make one full page of 35 and a second page with one line.
    r.Open(Numbered(36));
    r.w.Click(vf::kPrint);
    r.Settle();
  }
  report::SetPrintTarget(nullptr);
  const auto jobs = target->jobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].pages.size(), 2u);
  std::vector<std::string> printed;
  for (const report::Page& page : jobs[0].pages) {
    for (const report::DisplayItem& item : page.items) printed.push_back(item.text);
  }
  EXPECT_EQ(jobs[0].pages[0].items.size(), 35u);
  EXPECT_EQ(jobs[0].pages[1].items.size(), 1u);
  ASSERT_EQ(printed.size(), 36u);
  EXPECT_EQ(printed.front(), "line 1");
  EXPECT_EQ(printed.back(), "line 36");
  // Printing uses the Fixedsys font, and the report layout's label comes from the member name
  // upper-cased.
  EXPECT_EQ(jobs[0].pages[0].items[0].font.name, "Fixedsys");
  EXPECT_EQ(ViewerReportLayout("ReadMe").name, "README$ASC1:REPORT");
}

// Read Me and What's New each on a thread of their own, open at once,
// their positions under their own sections.
TEST(TextViewerTest, ReadMeAndWhatsNewOpenAtOnceEachOnItsOwnThread) {
  ViewerRun r;
  WriteFile(r.env / "readme.txt", "read me\n");
  WriteFile(r.env / "whatsnew.txt", "new\n");
  r.StartMain();
  r.Frame().Menu(kReadMeItem);
  r.LoadToEnd();
  r.Frame().Menu(kWhatsNewItem);
  r.LoadToEnd();
  DriverWindow read_me = r.d.Window("README$VIEWWINDOW");
  DriverWindow whats_new = r.d.Window("WHATSNEW$VIEWWINDOW");
  ASSERT_TRUE(read_me.exists());
  ASSERT_TRUE(whats_new.exists());
  EXPECT_EQ(whats_new.View().caption, "What's New");
  int main_thread = 0, read_me_thread = 0, whats_new_thread = 0;
  for (const auto& info : r.d.Windows()) {
    if (info.label == "MAIN$APPFRAME") main_thread = info.thread;
    if (info.label == "README$VIEWWINDOW") read_me_thread = info.thread;
    if (info.label == "WHATSNEW$VIEWWINDOW") whats_new_thread = info.thread;
  }
  // Each Help-menu viewer runs on a thread of its own, apart from Main and from each other.
  EXPECT_NE(read_me_thread, main_thread);
  EXPECT_NE(whats_new_thread, main_thread);
  EXPECT_NE(read_me_thread, whats_new_thread);
  EXPECT_EQ(Lines(read_me), std::vector<std::string>{"read me"});
  EXPECT_EQ(Lines(whats_new), std::vector<std::string>{"new"});
  // Distinct positions let each section's saved value be told apart.
  read_me.Move(11, 12);
  whats_new.Move(21, 22);
  read_me.Click(vf::kClose);
  // One viewer closes through its Close button and the other through the close box; both save
  // their positions.
  whats_new.CloseBox();
  r.Settle();
  // Settings are read while holding the run baton.
  r.d.WithBaton([] {
    EXPECT_EQ(settings::Read("ReadMe", settings::kXPosit, ""), "11");
    EXPECT_EQ(settings::Read("WhatsNew", settings::kXPosit, ""), "21");
  });
}

// The export window's Help! opens ExportHelp on the export window's
// thread, which takes no events until the viewer closes.
TEST(TextViewerTest, ExportHelpHoldsTheExportWindowUntilTheViewerCloses) {
  ViewerRun r;
  WriteFile(r.env / "Export.Txt", "exporting\n");
  r.StartMain();
  r.Frame().Menu(kExportItem);
  r.Settle();
  DriverWindow export_window = r.d.Window("Export");
  ASSERT_TRUE(export_window.exists());
  ASSERT_FALSE(export_window.Control(export_window::kHelp).disabled);
  export_window.Click(export_window::kHelp);
  r.LoadToEnd();
  DriverWindow viewer = r.d.Window("EXPORTHELP$VIEWWINDOW");
  ASSERT_TRUE(viewer.exists());
  EXPECT_EQ(Lines(viewer), std::vector<std::string>{"exporting"});
  int export_thread = -1, viewer_thread = -2;
  for (const auto& info : r.d.Windows()) {
    if (info.caption == "Export") export_thread = info.thread;
    if (info.label == "EXPORTHELP$VIEWWINDOW") viewer_thread = info.thread;
  }
  // ExportHelp runs on the thread that pressed Help!, the export window's own thread.
  EXPECT_EQ(export_thread, viewer_thread);
  // The export window takes no events while the viewer is open, and is free again once the viewer
  // closes.
  EXPECT_TRUE(export_window.View().blocked);
  viewer.Move(31, 32);
  viewer.Click(vf::kClose);
  r.Settle();
  EXPECT_FALSE(r.d.Window("EXPORTHELP$VIEWWINDOW").exists());
  EXPECT_FALSE(export_window.View().blocked);
  // The position is saved under the ExportHelp section.
  r.d.WithBaton([] { EXPECT_EQ(settings::Read("ExportHelp", settings::kXPosit, ""), "31"); });
}

}  // namespace
}  // namespace sitlog

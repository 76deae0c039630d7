/*
 * Drives Report against a RecordingPrintTarget that is installed for each test and then removed,
 * with the printer settings reset, so each test sees only its own jobs. The small layout fits two
 * detail bands to a page, so page breaks are easy to count: five bands make three pages. The tests
 * cover kept page files and their removal at Close, a separate folder per report, a straight print
 * as one job on the settings' paper, a missing printer, retries of PrintKept, and page folders
 * removed when their thread ends or halts.
 */
#include "platform/report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/report/print_target.h"
#include "platform/report/printer_settings.h"
#include "platform/runtime/runtime_test_support.h"

namespace report {
namespace {

namespace fs = std::filesystem;

ReportLayout Small() {
  ReportLayout l;
  l.detail_area = {1000, 2000, 6000, 1000};  // 2 bands of 500
  l.detail = {
      {0, 0, 6000, 500},
      {{.kind = ItemKind::kField, .box = {0, 0, 1000, 167}, .source = "n", .picture = "@N3"}}};
  // The footer's page number is its last item, formatted as "Page 1", "Page 2" and so on, which
  // the tests read back from the page files.
  l.footer = {
      {1000, 9000, 6000, 219},
      {{.kind = ItemKind::kPageNumber, .box = {5250, 30, 700, 135}, .text = "pPage <<<#p"}}};
  return l;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ReportTest : public ::testing::Test {
 protected:
  // The target is installed per test because it is shared by the whole process.
  void SetUp() override { SetPrintTarget(target_); }
  void TearDown() override {
    SetPrintTarget(nullptr);
    SetPrinterSettings({});
  }
  std::shared_ptr<RecordingPrintTarget> target_ = std::make_shared<RecordingPrintTarget>();
};

TEST_F(ReportTest, KeptPagesAreFilesInAFolderOfTheirOwnUntilClose) {
  // Both runs share target_, so the dropped run still sees the one job left by the printed run.
  for (const bool print : {true, false}) {
    SCOPED_TRACE(print ? "printed" : "dropped");
    Report r(Small());
    ASSERT_EQ(r.Open(Report::Mode::kKeepPages), "");
    for (int i = 1; i <= 5; ++i) r.Print({{"n", std::to_string(i)}});
    // Five bands at two a page: pages 1 and 2 close when they overflow, and this EndPage closes
    // page 3.
    r.EndPage();
    ASSERT_EQ(r.page_list().size(), 3u);
    const fs::path folder = fs::path(r.page_list()[0]).parent_path();
    EXPECT_TRUE(fs::path(r.page_list()[0]).is_absolute());
    for (std::size_t i = 0; i < 3; ++i) {
      const std::optional<Page> page = ReadPage(Read(r.page_list()[i]));
      ASSERT_TRUE(page);
      EXPECT_EQ(page->items.back().text, "Page " + std::to_string(i + 1));
      EXPECT_EQ(fs::path(r.page_list()[i]).parent_path(), folder);
    }
    r.set_print_kept(print);
    EXPECT_EQ(r.Close(), "");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(r.page_list().empty());
    if (print) {
      const std::vector<RecordingPrintTarget::Job> jobs = target_->jobs();
      ASSERT_EQ(jobs.size(), 1u);
      const std::vector<Page>& pages = jobs[0].pages;
      ASSERT_EQ(pages.size(), 3u);
      // items[0] is the field of the page's first detail band, since the layout has no header
      // items.
      EXPECT_EQ(pages[0].items[0].text, "  1");
      EXPECT_EQ(pages[2].items[0].text, "  5");
    } else {
      EXPECT_EQ(target_->jobs().size(), 1u);  // none more
    }
  }
}

TEST_F(ReportTest, TwoReportsNeverShareAFolder) {
  Report a(Small()), b(Small());
  ASSERT_EQ(a.Open(Report::Mode::kKeepPages), "");
  ASSERT_EQ(b.Open(Report::Mode::kKeepPages), "");
  a.Print({{"n", "1"}});
  b.Print({{"n", "2"}});
  a.EndPage();
  b.EndPage();
  EXPECT_NE(fs::path(a.page_list()[0]).parent_path(), fs::path(b.page_list()[0]).parent_path());
}

TEST_F(ReportTest, StraightPrintIsOneJobOnThePaperOfTheSettings) {
  PrinterSettings s;
  s.paper = kA4;
  // The recorder writes no file, so pdf_file is set only to show that the settings reach the job
  // whole.
  s.pdf_file = "/tmp/out.pdf";
  SetPrinterSettings(s);
  Report r(Small());
  ASSERT_EQ(r.Open(Report::Mode::kPrintStraight), "");
  // Three bands make two pages; the second is still open until Close ends it.
  for (int i = 1; i <= 3; ++i) r.Print({{"n", std::to_string(i)}});
  EXPECT_TRUE(r.page_list().empty());
  EXPECT_EQ(r.Close(), "");
  const std::vector<RecordingPrintTarget::Job> jobs = target_->jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].pages.size(), 2u);
  EXPECT_EQ(jobs[0].pages[0].paper, kA4);
  EXPECT_EQ(jobs[0].settings, s);
}

TEST_F(ReportTest, NoPrinterIsAFailureNotASuccess) {
  // With no target, Close must report the failure rather than succeed silently.
  SetPrintTarget(nullptr);
  Report r(Small());
  ASSERT_EQ(r.Open(Report::Mode::kPrintStraight), "");
  r.Print({{"n", "1"}});
  EXPECT_EQ(r.Close(), "No printer is installed");
}

// A print of the kept pages that the printer refuses says so and keeps
// the pages, so the same report prints once a printer is there; a page
// file that cannot be read is told apart from the printer.
TEST_F(ReportTest, KeptPagesPrintNowAndStayForAnotherTry) {
  Report r(Small());
  ASSERT_EQ(r.Open(Report::Mode::kKeepPages), "");
  // Three bands fill page 1 and start page 2, which EndPage then closes.
  for (int i = 1; i <= 3; ++i) r.Print({{"n", std::to_string(i)}});
  r.EndPage();
  SetPrintTarget(nullptr);
  PrintResult result = r.PrintKept();
  EXPECT_EQ(result.failure, PrintResult::Failure::kPrinter);
  EXPECT_EQ(result.why, "No printer is installed");
  // The refused print leaves both page files in place.
  ASSERT_EQ(r.page_list().size(), 2u);
  EXPECT_TRUE(fs::exists(r.page_list()[0]));

  SetPrintTarget(target_);
  result = r.PrintKept();
  EXPECT_EQ(result.failure, PrintResult::Failure::kNone);
  EXPECT_EQ(result.why, "");
  ASSERT_EQ(target_->jobs().size(), 1u);
  EXPECT_EQ(target_->jobs()[0].pages.size(), 2u);

  // Removing the second file turns the next PrintKept into a page-file failure, and no new job is
  // sent.
  fs::remove(r.page_list()[1]);
  result = r.PrintKept();
  EXPECT_EQ(result.failure, PrintResult::Failure::kPageFile);
  EXPECT_NE(result.why.find("could not be read"), std::string::npos);
  EXPECT_EQ(target_->jobs().size(), 1u);
  // Close prints nothing here because print_kept was never set; it only removes the folder.
  r.Close();
}

TEST_F(ReportTest, AFolderLeftOpenGoesWithItsThreadAlsoAfterAHalt) {
  // Each run uses a fresh virtual runtime. The folder is made inside the main procedure's thread
  // and left there, whether the procedure ends normally or through runtime::Halt.
  for (const bool halt : {false, true}) {
    SCOPED_TRACE(halt ? "halt" : "end");
    runtime::testing_support::VirtualRuntime v;
    std::optional<PageFolder> folder;
    folder.emplace();
    std::string path;
    v.rt->StartMain("PrintSomething", [&] {
      ASSERT_EQ(folder->Make(), "");
      path = folder->path();
      std::ofstream(folder->PageName(1)) << "page 1 1\n";
      if (halt) runtime::Halt();
    });
    v.rt->WaitUntilAllEnded();
    ASSERT_FALSE(path.empty());
    // The folder is checked while the PageFolder object still exists and no Remove was called, so
    // the thread's end alone must have deleted it.
    EXPECT_FALSE(fs::exists(path));
  }
}

}  // namespace
}  // namespace report

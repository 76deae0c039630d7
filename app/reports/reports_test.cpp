// The six reports on the headless backend over real LGR files: the walk in
// the progress window, the preview, and the print of the kept pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data/globals.h"
#include "app/data/test_environment_for_test.h"
#include "app/frame/built_procedures.h"
#include "app/frame/main_frame.h"
#include "app/reports/print_report.h"
#include "app/reports/record_report_rows.h"
#include "app/reports/report_fixture_for_test.h"
#include "app/reports/report_preview.h"
#include "app/reports/report_table.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"
#include "app/standard/standard_warning.h"
#include "os/chartable.h"
#include "platform/report/print_target.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using report::Page;
using report::RecordingPrintTarget;
using windows::headless::HeadlessDriver;
namespace fs = std::filesystem;

// The order of a no-case key: the LGR driver folds such keys to lower
// case, so "_After All" comes before "Art".
bool Before(const std::string& a, const std::string& b) {
  // Both keys are lowered before the blank-padded compare, so case never decides the order; it is
  // a strict less-than, fit for std::stable_sort, which keeps seeded order among equal keys.
  return os::CompareBlankPadded(os::Lower(a), os::Lower(b)) < 0;
}

// Members are built in declaration order: the environment, the sample data, the seeding, the
// printer and last the driver, so the files are seeded before the runtime starts. The constructor
// body points the global print target at this fixture's printer, and the destructor clears it so
// no later test prints into it.
class ReportsTest : public ::testing::Test {
 protected:
  ReportsTest() { report::SetPrintTarget(printer_); }
  ~ReportsTest() override { report::SetPrintTarget(nullptr); }

  // A new printer and driver, for one more run in the same test.
  void Again() {
    // The old driver is destroyed before the new one is emplaced, so the two never exist together;
    // the new printer starts with no jobs, so PrintedPages sees only this run.
    d_.reset();
    d_.emplace();
    printer_ = std::make_shared<RecordingPrintTarget>();
    report::SetPrintTarget(printer_);
  }

  // Runs report `id` on Main's thread up to its preview (or its end),
  // reading `budget` records a timer event.
  void StartReport(ProcedureId id, ReportRows* rows = nullptr,
                   std::int64_t budget = kReportRecordsPerCycle) {
    // The lambda runs on Main's thread with its captures copied; response_ is read only after
    // PrintReport returns. Explicit rows always go through the budgeted call; without rows the
    // default budget uses the plain call.
    d_->StartMain("Main", [this, id, rows, budget] {
      if (rows) {
        PrintReport(id, *rows, budget);
      } else if (budget == kReportRecordsPerCycle) {
        PrintReport(id);
      } else {
        PrintReportWithBudget(id, budget);
      }
      response_ = CallResponse();
    });
    ASSERT_EQ(d_->Settle(), "");
  }
  // Lets the progress window work until it has closed.
  void RunWalk() {
    // The cap of 100 advances ends a walk whose window never closes instead of hanging the test;
    // each advance is one timer event.
    for (int i = 0; i < 100 && d_->Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d_->Advance(1), "");
    }
  }
  std::vector<Page> PrintedPages() {
    const std::vector<RecordingPrintTarget::Job> jobs = printer_->jobs();
    // A run prints at most once; with no job the pages are empty, which is how an Exit or a
    // refused print shows.
    EXPECT_LE(jobs.size(), 1u);
    return jobs.empty() ? std::vector<Page>{} : jobs[0].pages;
  }
  // Runs `id` to its preview and prints it.
  std::vector<Page> Print(ProcedureId id) {
    StartReport(id);
    RunWalk();
    windows::headless::DriverWindow preview = d_->Window("Report Preview");
    EXPECT_TRUE(preview.exists());
    preview.Click(preview::kPrintButton);
    EXPECT_EQ(d_->Settle(), "");
    return PrintedPages();
  }

  testing::TestEnvironment env_;
  testing::SampleData data_ = testing::ReportSampleData();
  // The comma operator seeds the data during member initialization, before d_ (declared later) is
  // built; the bool itself is never read.
  bool seeded_ = (testing::Seed(data_), true);  // before the runtime starts
  std::shared_ptr<RecordingPrintTarget> printer_ = std::make_shared<RecordingPrintTarget>();
  std::int32_t response_ = -1;
  // Held in an optional so Again can destroy and rebuild it; std::in_place builds it along with
  // the fixture.
  std::optional<HeadlessDriver> d_{std::in_place};
};

TEST_F(ReportsTest, EachReportPrintsEveryRecordInItsKeysOrder) {
  struct Expect {
    ProcedureId id;
    int column;
    // The expected column, from the seeded rows.
    std::vector<std::string> (*order)(const testing::SampleData&);
  };
  // Each case pairs a report with the column it is keyed on and computes that column from the seed
  // data, sorted in the same no-case order the driver uses.
  const Expect cases[] = {
      {ProcedureId::kPrintByLocation, testing::kLocationColumn,
       [](const testing::SampleData& d) {
         std::vector<std::string> out;
         // The location column shows at most 100 characters, so the expected value is cut the same
         // way.
         for (const auto& r : d.locations) out.push_back(r.location.substr(0, 100));
         std::stable_sort(out.begin(), out.end(), Before);
         return out;
       }},
      {ProcedureId::kPrintByDescription, testing::kDescriptionColumn,
       [](const testing::SampleData& d) {
         std::vector<std::string> out;
         for (const auto& r : d.locations) out.push_back(r.description);
         std::stable_sort(out.begin(), out.end(), Before);
         return out;
       }},
      {ProcedureId::kPrintByRating, testing::kDescriptionColumn,
       [](const testing::SampleData& d) {
         std::vector<testing::SampleLocation> rows = d.locations;
         // Highest rating first; equal ratings are ordered by description, then by location, each
         // with Before.
         std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
           if (a.rating != b.rating) return a.rating > b.rating;
           if (Before(a.description, b.description)) return true;
           if (Before(b.description, a.description)) return false;
           return Before(a.location, b.location);
         });
         std::vector<std::string> out;
         for (const auto& r : rows) out.push_back(r.description);
         return out;
       }},
      {ProcedureId::kPrintCategories, testing::kCategoryNameColumn,
       [](const testing::SampleData& d) {
         std::vector<std::string> out;
         for (const auto& r : d.categories) out.push_back(r.category);
         std::stable_sort(out.begin(), out.end(), Before);
         return out;
       }},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(std::string(ProcedureName(c.id)));
    // A fresh driver and printer per case, so each case's pages come from its own single job.
    Again();
    const std::vector<Page> pages = Print(c.id);
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(testing::ColumnOf(pages, c.column), c.order(data_));
    // The answer is 1 whenever a preview was shown, whether it ended by Print or by Exit; it is 2
    // only when no report was made.
    EXPECT_EQ(response_, 1);
  }
}

TEST_F(ReportsTest, RatingsShowUnderTheirPictureAndTheRestOfTheColumnsFollow) {
  const std::vector<Page> pages = Print(ProcedureId::kPrintByRating);
  const std::vector<std::string> ratings = testing::ColumnOf(pages, testing::kRatingColumn);
  ASSERT_EQ(ratings.size(), data_.locations.size());
  // Ratings print two wide, so 0 shows with a leading blank; the highest rating comes first.
  EXPECT_EQ(ratings.front(), "10");
  EXPECT_EQ(ratings.back(), " 0");
  // Both reports keyed by the other keys hold every record too.
  for (ProcedureId id : {ProcedureId::kPrintByCategory, ProcedureId::kPrintByKeyword}) {
    SCOPED_TRACE(std::string(ProcedureName(id)));
    Again();
    // These two reports are not checked for order, only that every seeded location, cut to 100
    // characters, appears exactly once; both lists are sorted before the compare.
    std::vector<std::string> printed = testing::ColumnOf(Print(id), testing::kLocationColumn);
    std::vector<std::string> seeded;
    for (const auto& r : data_.locations) seeded.push_back(r.location.substr(0, 100));
    std::sort(printed.begin(), printed.end());
    std::sort(seeded.begin(), seeded.end());
    EXPECT_EQ(printed, seeded);
  }
}

TEST_F(ReportsTest, ExitDropsThePagesAndPrintSendsEveryPageAlsoThoseNeverShown) {
  // Exit first, then Print, each on a fresh driver; the preview shows only page 1, yet Print sends
  // both pages, each ending with its page footer.
  for (const bool print : {false, true}) {
    SCOPED_TRACE(print ? "print" : "exit");
    Again();
    StartReport(ProcedureId::kPrintByLocation);
    RunWalk();
    windows::headless::DriverWindow preview = d_->Window("Report Preview");
    ASSERT_TRUE(preview.exists());
    EXPECT_EQ(preview.View().status_texts.at(1), "Page 1 of 2");
    preview.Click(print ? preview::kPrintButton : preview::kExitButton);
    ASSERT_EQ(d_->Settle(), "");
    const std::vector<Page> pages = PrintedPages();
    if (print) {
      ASSERT_EQ(pages.size(), 2u);
      EXPECT_EQ(pages[0].items.back().text, "Page 1");
      EXPECT_EQ(pages[1].items.back().text, "Page 2");
    } else {
      EXPECT_TRUE(pages.empty());
    }
    EXPECT_EQ(response_, 1);
  }
}

// With no printer the preview says what is wrong and where to go on,
// and stays open; once a printer is there, Print sends every page.
TEST_F(ReportsTest, APrintWithoutAPrinterKeepsThePreviewForAnotherTry) {
  // With no print target the Print click fails; its message is answered Ok in advance and must be
  // the only box logged.
  report::SetPrintTarget(nullptr);
  StartReport(ProcedureId::kPrintByLocation);
  RunWalk();
  windows::headless::DriverWindow preview = d_->Window("Report Preview");
  ASSERT_TRUE(preview.exists());
  d_->AnswerMessage("no printer is set up", windows::button::Ok);
  preview.Click(preview::kPrintButton);
  ASSERT_EQ(d_->Settle(), "");
  const auto log = d_->Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].request.caption, "Print");
  EXPECT_EQ(log[0].request.text,
            "The report was not printed: no printer is set up, or the printer cannot be reached "
            "(No printer is installed).\n\nChoose Print Setup on the File menu to choose a "
            "printer, or to print to a PDF file, and then choose Print again; the preview stays "
            "open.");
  EXPECT_TRUE(d_->Window("Report Preview").exists());
  // The preview stays open with its normal cursor, so the same window can print again.
  EXPECT_EQ(preview.View().cursor, windows::Cursor::kNormal);

  // Once the printer is installed, the second click prints both pages and closes the preview, with
  // no new message.
  report::SetPrintTarget(printer_);
  preview.Click(preview::kPrintButton);
  ASSERT_EQ(d_->Settle(), "");
  EXPECT_FALSE(d_->Window("Report Preview").exists());
  EXPECT_EQ(PrintedPages().size(), 2u);
  EXPECT_EQ(d_->Log().size(), 1u);  // no box after the print that went through
  EXPECT_EQ(response_, 1);
}

TEST_F(ReportsTest, CancelGivesNoPreviewAndNoPrint) {
  // 40 locations: two timer events of 25 records.
  d_->WithBaton([] {
    for (int i = 0; i < 20; ++i) {
      testing::SeedLocations(
          {{"https://more.example/" + std::to_string(i), "More", "News", 1, "x", ""}});
    }
  });
  // The smaller kRecordsPerCycle budget keeps the walk open after one event, so Cancel lands
  // mid-walk; the answer is then 2 and nothing is shown or printed.
  StartReport(ProcedureId::kPrintByLocation, nullptr, kRecordsPerCycle);
  ASSERT_EQ(d_->Advance(1), "");
  ASSERT_TRUE(d_->Window("ProgressWindow").exists());
  EXPECT_EQ(d_->Window("ProgressWindow").View().caption, "Generating Report");
  d_->Window("ProgressWindow").Click(kProgressCancel);
  ASSERT_EQ(d_->Settle(), "");
  EXPECT_FALSE(d_->Window("Report Preview").exists());
  EXPECT_TRUE(printer_->jobs().empty());
  EXPECT_EQ(response_, 2);
}

// `skipped` records passed over, then `printed` records to print; counts
// the reads.
class GeneratedRows : public ReportRows {
 public:
  GeneratedRows(std::int64_t skipped, std::int64_t printed)
      : skipped_(skipped), printed_(printed) {}
  std::int64_t Open() override { return skipped_ + printed_; }
  Read Next(report::Values* out) override {
    ++reads;
    if (reads <= skipped_) return Read::kSkipped;
    if (reads > skipped_ + printed_) return Read::kEnd;
    *out = {{"URL:Location", "https://example.org/" + std::to_string(reads)}};
    return Read::kRow;
  }
  void Close() override {}

  std::int64_t reads = 0;

 private:
  std::int64_t skipped_;
  std::int64_t printed_;
};

TEST_F(ReportsTest, ATimerEventReadsTheDefaultBudgetOfRecordsPrintedOrPassedOver) {
  const std::int64_t budget = kReportRecordsPerCycle;
  struct Case {
    const char* name;
    std::int64_t skipped, printed;
    std::string pages;  // the preview's page text, "" for no preview
  };
  const Case cases[] = {
      {"printed", 0, 3 * budget, "Page 1 of " + std::to_string((3 * budget + 13) / 14)},
      {"passed over, then printed", 3 * budget, 5, "Page 1 of 1"},
      {"passed over only", 3 * budget, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Again();
    GeneratedRows rows(c.skipped, c.printed);
    StartReport(ProcedureId::kPrintByLocation, &rows);
    EXPECT_EQ(rows.reads, 1);  // the first read, as the window opens
    for (std::int64_t event = 1; event <= 2; ++event) {
      ASSERT_EQ(d_->Advance(1), "");
      ASSERT_TRUE(d_->Window("ProgressWindow").exists());
      // Each event reads exactly budget records, whether they are printed or passed over; after
      // event 2 the count is 1 + 2 * budget.
      EXPECT_EQ(rows.reads, 1 + event * budget);
    }
    RunWalk();
    windows::headless::DriverWindow preview = d_->Window("Report Preview");
    // Only the case that passes over every record ends with no preview, and its answer is 2.
    ASSERT_EQ(preview.exists(), !c.pages.empty());
    if (preview.exists()) {
      EXPECT_EQ(preview.View().status_texts.at(1), c.pages);
      preview.Click(preview::kExitButton);
      ASSERT_EQ(d_->Settle(), "");
    }
    EXPECT_EQ(response_, c.pages.empty() ? 2 : 1);
    EXPECT_TRUE(printer_->jobs().empty());
  }
}

TEST_F(ReportsTest, AnEmptyFileGivesNoReportAndAnswersTwo) {
  // With the locations file removed the walk finds nothing to read, so no report opens and the
  // answer is 2.
  fs::remove(env_ / "URL_L.LGR");
  StartReport(ProcedureId::kPrintByDescription);
  RunWalk();
  EXPECT_FALSE(d_->Window("Report Preview").exists());
  EXPECT_TRUE(printer_->jobs().empty());
  EXPECT_EQ(response_, 2);
}

// Reads the report's rows and fails after `good` of them, as a damaged
// file would, with the warning the record rows show.
class FailingRows : public ReportRows {
 public:
  // good_ counts down only on printed rows, so passed-over records never use it up; once it
  // reaches zero, every later read warns and returns kError. Open and Close go to the record rows.
  FailingRows(ProcedureId id, int good) : rows_(ReportOf(id)), good_(good) {}
  std::int64_t Open() override { return rows_.Open(); }
  Read Next(report::Values* out) override {
    if (good_ == 0) {
      StandardWarning(Warning::kRecordRetrievalError, "SITLOG");
      return Read::kError;
    }
    const Read read = rows_.Next(out);
    if (read == Read::kRow) --good_;
    return read;
  }
  void Close() override { rows_.Close(); }

 private:
  RecordReportRows rows_;
  int good_;
};

TEST_F(ReportsTest, AReadErrorWarnsAndPreviewsThePagesSoFar) {
  d_->AnswerMessage("SITLOG", windows::button::Ok);
  // 16 good rows at 14 a page make two pages; the warning is answered Ok beforehand, and Print
  // then sends exactly those 16 rows.
  FailingRows rows(ProcedureId::kPrintByLocation, 16);
  StartReport(ProcedureId::kPrintByLocation, &rows);
  RunWalk();
  bool warned = false;
  for (const auto& entry : d_->Log())
    warned |= entry.request.text.find("SITLOG") != std::string::npos;
  EXPECT_TRUE(warned);
  windows::headless::DriverWindow preview = d_->Window("Report Preview");
  ASSERT_TRUE(preview.exists());
  EXPECT_EQ(preview.View().status_texts.at(1), "Page 1 of 2");
  preview.Click(preview::kPrintButton);
  ASSERT_EQ(d_->Settle(), "");
  EXPECT_EQ(testing::ColumnOf(PrintedPages(), testing::kLocationColumn).size(), 16u);
}

TEST_F(ReportsTest, ReportItemsAreEnabledAndStartOnThreadsOfTheirOwn) {
  ProcedureTable table;
  const ProcedureTable built = BuiltProcedures();
  // Only the report procedures and printer setup are copied from the built table;
  // InstallProcedures({}) at the end leaves an empty table for later tests.
  for (const ReportSpec& r : Reports()) table[r.id] = built[r.id];
  table.printer_setup = built.printer_setup;
  InstallProcedures(std::move(table));
  const int main_thread = d_->StartMain("Main", [] {
    ResetGlobals();
    Main();
    runtime::Runtime::Current()->CloseRemainingThreads();
  });
  ASSERT_EQ(d_->Settle(), "");
  windows::headless::DriverWindow frame = d_->Window("Siteloft");
  ASSERT_TRUE(frame.exists());
  for (int field : {-11, -12, -13, -14, -15, -16, -5}) {
    EXPECT_FALSE(frame.Control(field).disabled) << field;
  }
  frame.Menu(kPrintByLocationItem);
  ASSERT_EQ(d_->Settle(), "");
  frame.Menu(kPrintCategoriesItem);
  ASSERT_EQ(d_->Settle(), "");
  std::vector<int> threads;
  // Both report windows share the caption, so they are told apart by thread: the two reports
  // started from the menu run on two threads, neither of them Main's.
  for (const auto& w : d_->Windows()) {
    if (w.caption == "Generating Report") threads.push_back(w.thread);
  }
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_NE(threads[0], threads[1]);
  EXPECT_NE(threads[0], main_thread);
  EXPECT_NE(threads[1], main_thread);
  InstallProcedures({});
}

}  // namespace
}  // namespace sitlog

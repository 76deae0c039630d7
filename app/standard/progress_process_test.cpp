// The progress window over a fake work item: the first read at opening,
// one budget per timer event, the lower text, Cancel and the close box,
// and the closing work in every case.

#include "app/standard/progress_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::headless::HeadlessDriver;

// Items of `item_bytes` each; counts what it was asked to do.
class FakeWork : public ProcessWork {
 public:
  FakeWork(int items, std::int64_t item_bytes) : items_(items), item_bytes_(item_bytes) {}

  StepResult Begin() override {
    ++begins;
    return Read();
  }
  // Counts every item handled, including the call that finds the end, and stops once the bytes
  // read reach the budget: with 397-byte items and a budget of 1000 it handles three, at 397, 794
  // and 1191 bytes.
  StepResult Step(std::int64_t budget) override {
    std::int64_t spent = 0;
    while (spent < budget) {
      ++handled;
      const std::int64_t before = read_bytes_;
      if (Read() == StepResult::kDone) return StepResult::kDone;
      spent += read_bytes_ - before;
    }
    return StepResult::kMore;
  }
  std::int64_t Done() const override { return read_bytes_; }
  std::int64_t Total() const override { return items_ * item_bytes_; }
  void Finish() override { ++finishes; }

  int begins = 0, handled = 0, finishes = 0;

 private:
  // Reports kDone without reading once all items have been read, so Done never exceeds Total.
  StepResult Read() {
    if (read_ >= items_) return StepResult::kDone;
    ++read_;
    read_bytes_ += item_bytes_;
    return StepResult::kMore;
  }
  int items_;
  std::int64_t item_bytes_;
  int read_ = 0;
  std::int64_t read_bytes_ = 0;
};

struct ProgressRunFixture {
  HeadlessDriver d;
  FakeWork work;
  std::int32_t response = -1;
  // Seven items of 397 bytes total 2779, so the single item read at opening shows 14%.
  explicit ProgressRunFixture(int items) : work(items, 397) {
    d.StartMain("Main",
                [this] { response = RunProgressProcess(work, "Exporting", kBytesPerCycle); });
  }
  std::string lower() { return d.Window("ProgressWindow").Shown(kProgressLowerText); }
};

TEST(ProgressProcess, TimerEventsSpendTheBudgetAndTheLowerTextFollows) {
  ProgressRunFixture run(7);
  ASSERT_EQ(run.d.Settle(), "");
  EXPECT_EQ(run.work.begins, 1);
  EXPECT_EQ(run.lower(), PercentText(14));  // one of seven read at opening
  EXPECT_EQ(run.d.Window("ProgressWindow").Shown(kProgressUpperText), "Exporting");
  ASSERT_EQ(run.d.Advance(1), "");
  EXPECT_EQ(run.work.handled, 3);
  // After one timer event four items have been read: 1588 * 100 / 2779 = 57.
  EXPECT_EQ(run.lower(), " 57% Completed");
  ASSERT_EQ(run.d.Advance(1), "");
  EXPECT_EQ(run.work.handled, 6);
  // The second event reads the last three items but has not yet seen the end, so the window stays
  // open at 100%.
  EXPECT_EQ(run.lower(), "100% Completed");
  EXPECT_EQ(run.d.Window("ProgressWindow").Prop(kProgressBar, windows::Prop::kProgress), 100);
  // The third event handles one more item, finds the end and closes the window with 1.
  ASSERT_EQ(run.d.Advance(1), "");
  EXPECT_FALSE(run.d.Window("ProgressWindow").exists());
  EXPECT_EQ(run.work.handled, 7);
  EXPECT_EQ(run.work.finishes, 1);
  EXPECT_EQ(run.response, 1);
}

TEST(ProgressProcess, PercentShownChangesOnlyOnAWholeStepAndStopsAtHundred) {
  PercentShown p;
  std::vector<std::string> shown;
  // The second update at 10 returns "", and so does 120 after 100 has been shown.
  for (std::int64_t done : {0, 5, 9, 10, 10, 55, 100, 120}) shown.push_back(p.Update(done, 100));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"", "  5% Completed", "  9% Completed", " 10% Completed", "",
                                      " 55% Completed", "100% Completed", ""}));
  PercentShown zero;
  EXPECT_EQ(zero.Update(397, 0), "100% Completed");  // a total of 0 counts as done
  EXPECT_EQ(PercentOf(5, 0), 100);
}

TEST(ProgressProcess, NothingToReadClosesWithTwo) {
  // With no items, Begin returns kDone at opening, which ends the run with 2 before any timer
  // event.
  ProgressRunFixture run(0);
  ASSERT_EQ(run.d.Settle(), "");
  EXPECT_FALSE(run.d.Window("ProgressWindow").exists());
  EXPECT_EQ(run.work.finishes, 1);
  EXPECT_EQ(run.response, 2);
}

TEST(ProgressProcess, CancelAndCloseBoxAnswerTwoAndFinish) {
  for (bool close_box : {false, true}) {
    SCOPED_TRACE(close_box);
    ProgressRunFixture run(7);
    ASSERT_EQ(run.d.Settle(), "");
    ASSERT_EQ(run.d.Advance(1), "");
    EXPECT_EQ(run.work.handled, 3);
    // The close box ends the Accept loop without End, so the response stays at its cancelled
    // default.
    if (close_box) {
      run.d.Window("ProgressWindow").CloseBox();
    } else {
      run.d.Window("ProgressWindow").Click(kProgressCancel);
    }
    ASSERT_EQ(run.d.Settle(), "");
    EXPECT_FALSE(run.d.Window("ProgressWindow").exists());
    // No timer work runs after the cancel or the close.
    EXPECT_EQ(run.work.handled, 3);
    EXPECT_EQ(run.work.finishes, 1);
    EXPECT_EQ(run.response, 2);
  }
}

}  // namespace
}  // namespace sitlog

namespace sitlog {
namespace {

TEST(ProgressProcess, OptionsGiveTheTitleTheUpperTextAndTheBudget) {
  FakeWork work(60, 1);  // outlives the run, which the driver ends
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    RunProgressProcess(
        work, ProgressOptions{
                  .title = "Generating Report", .upper_text = "", .budget = kRecordsPerCycle});
  });
  ASSERT_EQ(d.Settle(), "");
  const windows::headless::DriverWindow w = d.Window("ProgressWindow");
  EXPECT_EQ(w.View().caption, "Generating Report");
  EXPECT_EQ(w.Shown(kProgressUpperText), "");
  ASSERT_EQ(d.Advance(1), "");
  // Sixty one-byte items and a budget of 25: one event handles 25 items.
  EXPECT_EQ(work.handled, 25);
  ProgressOptions defaults;
  EXPECT_EQ(defaults.title, "Processing Records");
}

}  // namespace
}  // namespace sitlog

namespace sitlog {
namespace {

// A lower-text function gets the whole percentage and what was done, and
// is asked only when the percentage shown changes.
TEST(ProgressProcess, LowerTextFunctionShowsWhatItMakes) {
  // Four items of 100 bytes and a budget of 100, so each event reads one item and each read raises
  // the percentage by 25, starting at 25/100 from Begin.
  FakeWork work(4, 100);
  std::vector<std::string> asked;
  HeadlessDriver d;
  d.StartMain("Main", [&] {
    RunProgressProcess(work, ProgressOptions{.title = "Reading File",
                                             .upper_text = "",
                                             .budget = 100,
                                             .lower_text = [&](int percent, std::int64_t done) {
                                               asked.push_back(std::to_string(percent) + "/" +
                                                               std::to_string(done));
                                               return "at " + std::to_string(done);
                                             }});
  });
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.Window("ProgressWindow").Shown(kProgressLowerText), "at 100");
  ASSERT_EQ(d.Advance(1), "");
  EXPECT_EQ(d.Window("ProgressWindow").Shown(kProgressLowerText), "at 200");
  // Advances at most five more events; the run ends on the one whose Step finds the end, and that
  // event asks nothing because 100 was already shown.
  for (int i = 0; i < 5 && d.Window("ProgressWindow").exists(); ++i) ASSERT_EQ(d.Advance(1), "");
  EXPECT_EQ(asked, (std::vector<std::string>{"25/100", "50/200", "75/300", "100/400"}));
}

// A cancel question decides: refused, the run goes on to its end; agreed,
// the run ends with 2 and its closing work.
TEST(ProgressProcess, CancelQuestionDecides) {
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    FakeWork work(7, 397);
    int questions = 0;
    std::int32_t response = -1;
    HeadlessDriver d;
    d.StartMain("Main", [&] {
      response = RunProgressProcess(work, ProgressOptions{.title = "Processing Records",
                                                          .upper_text = "",
                                                          .budget = kBytesPerCycle,
                                                          .confirm_cancel = [&] {
                                                            ++questions;
                                                            return agree;
                                                          }});
    });
    ASSERT_EQ(d.Settle(), "");
    ASSERT_EQ(d.Advance(1), "");
    // Clicked after one timer event, with four of the seven items read.
    d.Window("ProgressWindow").Click(kProgressCancel);
    ASSERT_EQ(d.Settle(), "");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(d.Window("ProgressWindow").exists(), !agree);
    for (int i = 0; i < 5 && d.Window("ProgressWindow").exists(); ++i) ASSERT_EQ(d.Advance(1), "");
    // Refused, the run reads on to its end and handles all seven; agreed, it stops at the three
    // handled before the click.
    EXPECT_EQ(work.handled, agree ? 3 : 7);
    EXPECT_EQ(work.finishes, 1);
    // Both answers come from the same run: 1 when the walk reached its end after the refusal, 2
    // when the agreed cancel ended it.
    EXPECT_EQ(response, agree ? 2 : 1);
  }
}

}  // namespace
}  // namespace sitlog

// RecordCopy over an in-memory source and target: slices by budget and by
// time on a clock of the test's own, what counts as copied, failures
// reported with the batch committed first, and a failed read.

#include "app/merge/record_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sitlog {
namespace {

using std::chrono::milliseconds;

// A clock that moves only when the source reads or the target commits.
struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  milliseconds per_read{0};
  milliseconds per_committed_item{0};
};

// Items of `bytes` each; item `fail_at` (0-based) cannot be read.
class MemorySource : public CopySource<std::string> {
 public:
  MemorySource(std::vector<std::string> items, std::int64_t bytes, int fail_at = -1)
      : items_(std::move(items)), bytes_(bytes), fail_at_(fail_at) {}
  bool Open(std::int64_t* total) override {
    *total = static_cast<std::int64_t>(items_.size()) * bytes_;
    return !refuse_open;
  }
  Read Next(std::string* out, std::int64_t* bytes) override {
    if (clock != nullptr) clock->now += clock->per_read;
    if (next_ == fail_at_) return Read::kError;
    if (next_ >= static_cast<int>(items_.size())) return Read::kEnd;
    *out = items_[static_cast<std::size_t>(next_++)];
    *bytes = bytes_;
    return Read::kItem;
  }
  void ReportReadError() override { log->push_back("read error"); }
  void Close() override { log->push_back("close"); }

  bool refuse_open = false;
  std::vector<std::string>* log = nullptr;
  FakeClock* clock = nullptr;

 private:
  std::vector<std::string> items_;
  std::int64_t bytes_;
  int fail_at_;
  int next_ = 0;
};

// Stores upper-cased items; a key stored in any case is a duplicate, and
// the items in `refuse` fail. Batches are logged.
class MemoryTarget : public CopyTarget<std::string> {
 public:
  Added Add(const std::string& item, std::string* message) override {
    if (refuse.count(item) != 0) {
      *message = "cannot add " + item;
      return Added::kFailed;
    }
    if (!stored.insert(item).second) return Added::kAlreadyStored;
    ++batch_;
    return Added::kAdded;
  }
  void BeginBatch() override {
    if (!open_) log->push_back("begin");
    open_ = true;
  }
  bool EndBatch() override {
    if (open_) log->push_back("commit");
    if (clock != nullptr) clock->now += clock->per_committed_item * batch_;
    if (open_) batches.push_back(batch_);
    batch_ = 0;
    open_ = false;
    return true;
  }

  std::set<std::string> stored;
  std::set<std::string> refuse;
  std::vector<std::string>* log = nullptr;
  FakeClock* clock = nullptr;
  std::vector<int> batches;  // the items each commit added

 private:
  bool open_ = false;
  int batch_ = 0;
};

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct CopyRun {
  std::vector<StepResult> steps;
  CopyCounts counts;
};

// Runs the copy to its end, or ends it (as a cancel does) after `steps`
// timer events when that is not negative; `before_finish` sees the target
// just before the closing work.
CopyRun CopyAll(MemorySource& source, MemoryTarget& target, std::int64_t budget,
                std::vector<std::string>& log, FakeClock* clock = nullptr, CopyTiming timing = {},
                int steps = -1, const std::function<void()>& before_finish = {}) {
  source.log = &log;
  target.log = &log;
  source.clock = clock;
  target.clock = clock;
  CopyClock now;
  if (clock != nullptr) now = [clock] { return clock->now; };
  RecordCopy<std::string, std::string> copy(
      source, target, Upper, [&](const std::string& text) { log.push_back("report: " + text); },
      now, timing);
  CopyRun run;
  StepResult r = copy.Begin();
  run.steps.push_back(r);
  while (r == StepResult::kMore && steps-- != 0) {
    r = copy.Step(budget);
    run.steps.push_back(r);
  }
  if (before_finish) before_finish();
  copy.Finish();
  run.counts = copy.counts();
  return run;
}

TEST(RecordCopyTest, CopiesInSlicesAndCountsWhatWasThereBefore) {
  MemorySource source({"a", "b", "c", "d", "e"}, 10);
  MemoryTarget target;
  target.stored = {"B", "D"};  // a run before copied these
  std::vector<std::string> log;
  const CopyRun run = CopyAll(source, target, 20, log);
  using S = StepResult;
  EXPECT_EQ(run.steps, (std::vector<S>{S::kMore, S::kMore, S::kMore, S::kDone}));
  EXPECT_EQ(run.counts.copied, 3);
  EXPECT_EQ(run.counts.already_stored, 2);
  EXPECT_TRUE(run.counts.Complete());
  EXPECT_EQ(target.stored, (std::set<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "commit", "begin", "commit", "begin", "commit",
                                           "close"}));
}

// Each add takes 10 ms. Before any commit was measured, the commit is
// guessed to take as long as the adds, so the first event adds for 40 ms;
// its commit takes 30 ms an item, and later events add k items while
// 10k + 30k < 80 ms. The byte budget still ends an event first when it is
// smaller. Budgets in bytes of 10 an item.
TEST(RecordCopyTest, EventsEndWhenTheirAddsAndTheirGuessedCommitFillTheirTime) {
  struct Case {
    std::int64_t budget;
    milliseconds per_committed_item;
    std::vector<int> batches;
  };
  const Case cases[] = {
      {kCopyWholeSlice, milliseconds(30), {4, 2, 2, 2}},
      {kCopyWholeSlice, milliseconds(0), {4, 6}},  // commits that cost nothing
      {20, milliseconds(30), {2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    MemorySource source({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 10);
    MemoryTarget target;
    FakeClock clock{.per_read = milliseconds(10), .per_committed_item = c.per_committed_item};
    std::vector<std::string> log;
    const CopyRun run = CopyAll(source, target, c.budget, log, &clock);
    EXPECT_EQ(target.batches, c.batches);
    EXPECT_EQ(run.counts.copied, 10);
    EXPECT_TRUE(run.counts.Complete());
    // Every item committed once: the commits took ten items' commit time.
    EXPECT_EQ(
        run.counts.commit_ns,
        std::chrono::duration_cast<std::chrono::nanoseconds>(c.per_committed_item * 10).count());
  }
}

TEST(RecordCopyTest, FailedAddIsReportedAfterTheBatchIsCommittedAndTheWalkGoesOn) {
  MemorySource source({"a", "b", "c"}, 10);
  MemoryTarget target;
  target.refuse = {"B"};
  std::vector<std::string> log;
  const CopyRun run = CopyAll(source, target, 1000, log);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "commit", "report: cannot add B", "begin",
                                           "commit", "close"}));
  EXPECT_EQ(run.counts.copied, 2);
  EXPECT_EQ(run.counts.failed, 1);
  EXPECT_TRUE(run.counts.reached_end);
  EXPECT_FALSE(run.counts.Complete());
}

TEST(RecordCopyTest, ReadErrorEndsTheWalkAfterTheBatchIsCommitted) {
  MemorySource source({"a", "b", "c"}, 10, 2);
  MemoryTarget target;
  std::vector<std::string> log;
  const CopyRun run = CopyAll(source, target, 1000, log);
  EXPECT_EQ(run.steps.back(), StepResult::kFailed);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "commit", "read error", "close"}));
  EXPECT_EQ(run.counts.copied, 2);
  EXPECT_TRUE(run.counts.read_failed);
  EXPECT_FALSE(run.counts.Complete());
}

TEST(RecordCopyTest, EmptySourceCompletesAndSourceThatCannotOpenDoesNot) {
  {
    MemorySource source({}, 10);
    MemoryTarget target;
    std::vector<std::string> log;
    const CopyRun run = CopyAll(source, target, 1000, log);
    EXPECT_EQ(run.steps, std::vector<StepResult>{StepResult::kDone});
    EXPECT_TRUE(run.counts.Complete());
  }
  {
    MemorySource source({"a"}, 10);
    source.refuse_open = true;
    MemoryTarget target;
    std::vector<std::string> log;
    const CopyRun run = CopyAll(source, target, 1000, log);
    EXPECT_EQ(run.steps, std::vector<StepResult>{StepResult::kFailed});
    EXPECT_FALSE(run.counts.Complete());
    EXPECT_EQ(log, std::vector<std::string>{"close"});
    EXPECT_TRUE(target.stored.empty());
  }
}

// Batches held across events: events of two items (budget 20), each read
// 10 ms, a batch time of 100 ms. The first batch's commit is guessed to
// take as long as its age, so it falls due after five items (50 + 50 ms),
// ends that event at once and is committed by the next; later batches add k items while 10k ms of
// age and k times the commit's measured cost per item stay below 100 ms.
// The walk's end commits the rest.
TEST(RecordCopyTest, HeldBatchIsCommittedWhenItsAgeAndItsGuessedCommitReachTheBatchTime) {
  struct Case {
    milliseconds per_committed_item;
    std::vector<int> batches;
  };
  const Case cases[] = {
      {milliseconds(0), {5, 9}},
      {milliseconds(10), {5, 5, 4}},
  };
  const std::vector<std::string> items = {"a", "b", "c", "d", "e", "f", "g",
                                          "h", "i", "j", "k", "l", "m", "n"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_committed_item.count());
    MemorySource source(items, 10);
    MemoryTarget target;
    FakeClock clock{.per_read = milliseconds(10), .per_committed_item = c.per_committed_item};
    std::vector<std::string> log;
    const CopyRun run = CopyAll(source, target, 20, log, &clock,
                                CopyTiming{.event = milliseconds(80), .batch = milliseconds(100)});
    EXPECT_EQ(target.batches, c.batches);
    EXPECT_EQ(run.counts.copied, 14);
    EXPECT_TRUE(run.counts.Complete());
    EXPECT_EQ(std::count(log.begin(), log.end(), "begin"),
              static_cast<std::ptrdiff_t>(c.batches.size()));
  }
}

// A held batch reaches the target before the closing work ends a run that
// was cancelled, and before a failed add is reported; nothing of it was
// committed before.
TEST(RecordCopyTest, HeldBatchIsCommittedByACancelAndBeforeAReport) {
  const CopyTiming held{.event = milliseconds(80), .batch = milliseconds(1000)};
  {
    MemorySource source({"a", "b", "c", "d", "e", "f"}, 10);
    MemoryTarget target;
    std::vector<std::string> log;
    std::vector<int> committed_before_finish;
    const CopyRun run = CopyAll(source, target, 20, log, nullptr, held, 2,
                                [&] { committed_before_finish = target.batches; });
    EXPECT_TRUE(committed_before_finish.empty());
    EXPECT_EQ(target.batches, std::vector<int>{4});
    EXPECT_EQ(target.stored, (std::set<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "commit", "close"}));
    EXPECT_EQ(run.counts.copied, 4);
    EXPECT_FALSE(run.counts.Complete());
  }
  {
    MemorySource source({"a", "b", "c", "d", "e", "f"}, 10);
    MemoryTarget target;
    target.refuse = {"D"};
    std::vector<std::string> log;
    const CopyRun run = CopyAll(source, target, 20, log, nullptr, held);
    EXPECT_EQ(target.batches, (std::vector<int>{3, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "commit", "report: cannot add D", "begin",
                                             "commit", "close"}));
    EXPECT_EQ(run.counts.copied, 5);
  }
}

}  // namespace
}  // namespace sitlog

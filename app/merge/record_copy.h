#pragma once
// Copying every record of one file into another, as the merge of another
// database and the upgrades of the earlier version's files do: a walk over
// a source in record order, each item mapped and added to a target, run by
// the progress window in slices of a byte budget.
//
//   RecordCopy<Old, New> copy(source, target, MapOld, windows::Stop);
//   std::int32_t response = RunProgressProcess(copy, options);
//   bool whole = copy.counts().Complete();
//
// A timer event copies until its byte budget is spent or its time is up,
// whichever comes first: the adds stop when their time and the commit they
// will need (guessed from the commits before) reach kCopyEventTime, so the
// window answers the user between events however fast the files are. With
// kCopyWholeSlice only the time ends an event.
//
// A copy made with a batch time (`CopyTiming::batch`) keeps one batch open
// across events and commits it, in an event of its own, once the batch's
// age and the commit it will need reach that time: every commit
// rewrites the pages its adds touched, and adds at random places in a
// large file touch nearly every page, so a commit per event writes the
// file over and over. The batch time stays well under the two seconds
// that other windows and stations wait for the target's lock, which is
// given up between batches; the longest events are those commits. Without
// a batch time every event commits its own adds.
//
//  - An item the target already holds (a duplicate key) counts as copied
//    before and is silent: a second run after a cancel meets every item
//    the first run copied.
//  - An item the target fails to add is reported with the target's text
//    and counted; the walk goes on when the report returns.
//  - A failed read ends the walk (kFailed) after the source has reported
//    it.
// A batch is committed before any report is shown, before the closing
// work ends the run (a cancel, the window's close, the end, a failure) and
// when the walk ends, so no lock is held while the user decides, and a
// cancel keeps every item added. A crash loses at most the open batch;
// since items already stored count as copied, a second run copies it.
//
// REQUIRES: one thread at a time; source and target outlive the copy; a
// run with a batch time asks the user nothing between events (no
// question on Cancel), since the batch holds the target meanwhile.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "app/standard/process_work.h"

namespace sitlog {

// How long one timer event may take, its commit included: short enough
// that the window answers the user at once, long enough that few events
// are spent waiting for the timer.
inline constexpr std::chrono::milliseconds kCopyEventTime{80};
// How long one batch may hold the target, from its start to the end of
// its (guessed) commit, when the copy keeps batches open across events: a
// tenth of the two seconds others wait for the lock, so that its commit,
// an event of its own, stays short; long enough that a merge or an
// upgrade of tens of thousands of records commits a few dozen times, not
// at every event.
inline constexpr std::chrono::milliseconds kCopyBatchTime{200};
// A byte budget that leaves the end of every event to its time.
inline constexpr std::int64_t kCopyWholeSlice = std::numeric_limits<std::int64_t>::max();

// The clock a copy measures its slices with; tests give their own.
using CopyClock = std::function<std::chrono::steady_clock::time_point()>;

// The times a copy keeps to. `batch` zero: every event commits its adds.
struct CopyTiming {
  std::chrono::milliseconds event = kCopyEventTime;
  std::chrono::milliseconds batch{0};
};

template <class Item>
class CopySource {
 public:
  enum class Read { kItem, kEnd, kError };

  CopySource() = default;
  CopySource(const CopySource&) = delete;
  CopySource& operator=(const CopySource&) = delete;
  virtual ~CopySource() = default;
  // Prepares the walk in record order and sets *total to the bytes it
  // will read in all. False when it cannot start; the user has been told.
  virtual bool Open(std::int64_t* total) = 0;
  // The next item and the bytes it counts for. kError: the read failed;
  // ReportReadError follows once nothing else holds a lock.
  virtual Read Next(Item* out, std::int64_t* bytes) = 0;
  // Tells the user of the failed read.
  virtual void ReportReadError() = 0;
  // Ends the walk. Runs once, however the run ended (also after an Open
  // that failed).
  virtual void Close() = 0;
};

template <class Item>
class CopyTarget {
 public:
  enum class Added { kAdded, kAlreadyStored, kFailed };

  CopyTarget() = default;
  CopyTarget(const CopyTarget&) = delete;
  CopyTarget& operator=(const CopyTarget&) = delete;
  virtual ~CopyTarget() = default;
  // Stores `item`. kFailed sets *message to the text to show the user.
  virtual Added Add(const Item& item, std::string* message) = 0;
  // Starts and commits a batch of adds. EndBatch outside a batch does
  // nothing and returns true; false when the commit failed (the user has
  // been told), so the batch's adds may be lost.
  virtual void BeginBatch() {}
  virtual bool EndBatch() { return true; }
};

// What a copy did.
struct CopyCounts {
  std::int64_t copied = 0;
  std::int64_t already_stored = 0;
  std::int64_t failed = 0;
  bool reached_end = false;  // the walk read every item
  bool read_failed = false;
  bool commit_failed = false;  // some batch may not have reached the file
  // For the benchmark: timer events worked, the longest of them, and how
  // many took longer than a tenth of a second.
  std::int64_t timer_events = 0;
  std::int64_t longest_event_ns = 0;
  std::int64_t events_over_100ms = 0;
  // The time the batches' commits took in all: with the events' count
  // it tells how much of a run is writing rather than adding.
  std::int64_t commit_ns = 0;

  // Every item of the source is in the target now.
  bool Complete() const { return reached_end && failed == 0 && !commit_failed; }
};

template <class From, class To>
class RecordCopy : public ProcessWork {
 public:
  using Map = std::function<To(const From&)>;
  using Report = std::function<void(const std::string&)>;

  using Clock = std::chrono::steady_clock;

  RecordCopy(CopySource<From>& source, CopyTarget<To>& target, Map map, Report report,
             CopyClock clock = {}, CopyTiming timing = {})
      : source_(source),
        target_(target),
        map_(std::move(map)),
        report_(std::move(report)),
        clock_(clock ? std::move(clock) : CopyClock(&Clock::now)),
        timing_(timing) {}
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;

  StepResult Begin() override {
    opened_ = source_.Open(&total_);
    if (!opened_) return StepResult::kFailed;
    return ReadNext();
  }

  StepResult Step(std::int64_t budget) override {
    const Clock::time_point start = clock_();
    StepResult r = StepResult::kMore;
    if (batch_open_ && HoldsBatches() && BatchIsDue()) {
      // A held batch's commit is an event of its own: after an event's
      // adds it would make that event longer still.
      EndBatch();
    } else {
      BeginBatch();
      std::int64_t this_cycle = 0;
      do {
        AddOne();
        const std::int64_t before = done_;
        r = ReadNext();
        this_cycle += done_ - before;
      } while (r == StepResult::kMore && this_cycle < budget && !TimeIsUp(start));
      if (r != StepResult::kMore || !HoldsBatches()) EndBatch();
    }
    NoteEvent(start);
    return r;
  }

  std::int64_t Done() const override { return done_; }
  std::int64_t Total() const override { return total_; }
  void Finish() override {
    EndBatch();
    source_.Close();
  }

  const CopyCounts& counts() const { return counts_; }
  bool opened() const { return opened_; }

 private:
  void AddOne() {
    std::string message;
    switch (target_.Add(map_(item_), &message)) {
      case CopyTarget<To>::Added::kAdded:
        ++counts_.copied;
        ++batch_items_;
        break;
      case CopyTarget<To>::Added::kAlreadyStored:
        ++counts_.already_stored;
        break;
      case CopyTarget<To>::Added::kFailed:
        ++counts_.failed;
        EndBatch();
        report_(message);
        BeginBatch();
        break;
    }
  }

  static std::int64_t Nanoseconds(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  }

  bool HoldsBatches() const { return timing_.batch.count() > 0; }

  void NoteEvent(Clock::time_point start) {
    const std::int64_t ns = Nanoseconds(clock_() - start);
    ++counts_.timer_events;
    if (ns > counts_.longest_event_ns) counts_.longest_event_ns = ns;
    if (ns > 100'000'000) ++counts_.events_over_100ms;
  }

  void BeginBatch() {
    if (batch_open_) return;
    target_.BeginBatch();
    batch_open_ = true;
    batch_start_ = clock_();
    batch_items_ = 0;
  }

  // Commits the batch and learns what a commit costs per item added.
  void EndBatch() {
    const Clock::time_point start = clock_();
    batch_open_ = false;
    if (!target_.EndBatch()) counts_.commit_failed = true;
    if (batch_items_ == 0) return;
    const std::int64_t ns = Nanoseconds(clock_() - start);
    counts_.commit_ns += ns;
    const std::int64_t per_item = ns / batch_items_;
    // Half the last measure and half the ones before: one slow disk
    // flush does not halve the next event's work.
    commit_ns_per_item_ = commit_ns_per_item_ < 0 ? per_item : (commit_ns_per_item_ + per_item) / 2;
    batch_items_ = 0;
  }

  // The commit the open batch will need. Before any commit was measured
  // it is guessed to take as long as the adds since `since`.
  std::int64_t GuessedCommit(Clock::time_point since) const {
    return commit_ns_per_item_ < 0 ? Nanoseconds(clock_() - since)
                                   : commit_ns_per_item_ * batch_items_;
  }

  // Whether the open batch's age and its commit reach the batch time.
  bool BatchIsDue() const {
    return Nanoseconds(clock_() - batch_start_) + GuessedCommit(batch_start_) >=
           Nanoseconds(timing_.batch);
  }

  // Whether the event's time is up: its adds so far and, when the event
  // ends with a commit, the commit they will need fill it. A held batch
  // that falls due ends the event at once; the next event commits it.
  bool TimeIsUp(Clock::time_point start) const {
    const std::int64_t spent = Nanoseconds(clock_() - start);
    if (HoldsBatches()) return spent >= Nanoseconds(timing_.event) || BatchIsDue();
    return spent + GuessedCommit(start) >= Nanoseconds(timing_.event);
  }

  StepResult ReadNext() {
    std::int64_t bytes = 0;
    switch (source_.Next(&item_, &bytes)) {
      case CopySource<From>::Read::kItem:
        done_ += bytes;
        return StepResult::kMore;
      case CopySource<From>::Read::kEnd:
        counts_.reached_end = true;
        return StepResult::kDone;
      case CopySource<From>::Read::kError:
        break;
    }
    counts_.read_failed = true;
    EndBatch();
    source_.ReportReadError();
    return StepResult::kFailed;
  }

  CopySource<From>& source_;
  CopyTarget<To>& target_;
  Map map_;
  Report report_;
  CopyClock clock_;
  CopyTiming timing_;
  bool batch_open_ = false;
  Clock::time_point batch_start_{};
  std::int64_t batch_items_ = 0;          // added since the batch began
  std::int64_t commit_ns_per_item_ = -1;  // not measured yet
  From item_{};
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  CopyCounts counts_;
  bool opened_ = false;
};

}  // namespace sitlog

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
//  - An item the target already holds (a duplicate key) counts as copied
//    before and is silent: a second run after a cancel meets every item
//    the first run copied.
//  - An item the target fails to add is reported with the target's text
//    and counted; the walk goes on when the report returns.
//  - A failed read ends the walk (kFailed) after the source has reported
//    it.
// The target's adds of one timer event form a batch, committed before any
// report is shown and at the event's end, so no lock is held while the
// user decides.
//
// REQUIRES: one thread at a time; source and target outlive the copy.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/standard/process_work.h"

namespace sitlog {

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
  // For the benchmark: timer events worked and the longest of them.
  std::int64_t timer_events = 0;
  std::int64_t longest_event_ns = 0;

  // Every item of the source is in the target now.
  bool Complete() const { return reached_end && failed == 0 && !commit_failed; }
};

template <class From, class To>
class RecordCopy : public ProcessWork {
 public:
  using Map = std::function<To(const From&)>;
  using Report = std::function<void(const std::string&)>;

  RecordCopy(CopySource<From>& source, CopyTarget<To>& target, Map map, Report report)
      : source_(source), target_(target), map_(std::move(map)), report_(std::move(report)) {}
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;

  StepResult Begin() override {
    opened_ = source_.Open(&total_);
    if (!opened_) return StepResult::kFailed;
    return ReadNext();
  }

  StepResult Step(std::int64_t budget) override {
    const auto start = std::chrono::steady_clock::now();
    target_.BeginBatch();
    std::int64_t this_cycle = 0;
    StepResult r = StepResult::kMore;
    while (r == StepResult::kMore && this_cycle < budget) {
      AddOne();
      const std::int64_t before = done_;
      r = ReadNext();
      this_cycle += done_ - before;
    }
    EndBatch();
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    ++counts_.timer_events;
    if (ns > counts_.longest_event_ns) counts_.longest_event_ns = ns;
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
        break;
      case CopyTarget<To>::Added::kAlreadyStored:
        ++counts_.already_stored;
        break;
      case CopyTarget<To>::Added::kFailed:
        ++counts_.failed;
        EndBatch();
        report_(message);
        target_.BeginBatch();
        break;
    }
  }

  void EndBatch() {
    if (!target_.EndBatch()) counts_.commit_failed = true;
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
  From item_{};
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  CopyCounts counts_;
  bool opened_ = false;
};

}  // namespace sitlog

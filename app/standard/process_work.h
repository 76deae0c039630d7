#pragma once
// The work of a process procedure (export, reports, import, merge,
// upgrades), as the progress window drives it: a first read when the
// window opens, then slices of work on its timer, then closing work that
// runs however the run ended. Toolkit-free: nothing here shows a window.

#include <cstdint>

namespace sitlog {

enum class StepResult {
  kMore,    // an item was read and waits to be handled
  kDone,    // the walk reached its end
  kFailed,  // the run cannot go on (the reason was already reported)
};

class ProcessWork {
 public:
  ProcessWork() = default;
  ProcessWork(const ProcessWork&) = delete;
  ProcessWork& operator=(const ProcessWork&) = delete;
  virtual ~ProcessWork() = default;

  // At the window's opening: prepares the run and reads the first item.
  // kDone here means there was nothing to read.
  virtual StepResult Begin() = 0;
  // Handles items and reads the next ones until `budget` (bytes or
  // records, as the work counts) is spent or the walk ends.
  virtual StepResult Step(std::int64_t budget) = 0;
  // What was read so far and the total taken before the first read, in
  // the unit of the budget.
  virtual std::int64_t Done() const = 0;
  virtual std::int64_t Total() const = 0;
  // The closing work; runs once in every case, also after a cancel or a
  // failure, and after a Begin that failed.
  virtual void Finish() = 0;
};

// The whole percentage of `done` against `total`, at most 100. A total of
// 0 (or less) counts as 100: the file was empty when the total was taken,
// so anything read since is all there is.
int PercentOf(std::int64_t done, std::int64_t total);

}  // namespace sitlog

#pragma once
// The "Progress..." window every process procedure runs in: a small window
// outside the frame with a progress bar (control 1), an upper text (2), a
// lower text (3) and "Cancel" (4), and a timer of one hundredth of a
// second that drives the work.
//
//  - The first read happens when the window opens; a walk with nothing to
//    read closes the window with response 2.
//  - Each timer event works until the budget is spent.
//  - The lower text shows "@n3% Completed", redrawn only when the whole
//    percentage changes and never again once it has reached 100.
//  - The end shows "Process Completed" and answers 1.
//  - Cancel (when the run's question, if any, agrees) and the close box
//    answer 2 and keep what was written.
//  - The work's closing routine runs in every case.
//
// REQUIRES: called on a procedure thread holding the run baton; the thread
// gives the baton up between events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/standard/process_work.h"
#include "platform/windows/decl.h"

namespace sitlog {

// Budgets of a timer event: a thousand bytes of records, or 25 records.
// The export and the reports spend larger ones (kExportBytesPerCycle,
// kReportRecordsPerCycle), so that a long run does not wait on the timer.
inline constexpr std::int64_t kBytesPerCycle = 1000;
inline constexpr std::int64_t kRecordsPerCycle = 25;

// Controls of the progress window.
inline constexpr int kProgressBar = 1;
inline constexpr int kProgressUpperText = 2;
inline constexpr int kProgressLowerText = 3;
inline constexpr int kProgressCancel = 4;

const windows::WindowDecl& ProgressWindowDecl();

// Shows the lower text only when the whole percentage changes, and never
// after it has reached 100.
class PercentShown {
 public:
  // The text to show now, or "" when the shown one stays.
  std::string Update(std::int64_t done, std::int64_t total);
  int shown() const { return shown_; }

 private:
  int done_ = 0;  // the percentage computed last
  int shown_ = 0;
};

// "  7% Completed": the percentage under "@n3".
std::string PercentText(int percent);

// What a run measured, for benchmarks: the timer events that worked and
// the longest slice of work one of them did.
struct ProgressFigures {
  int timer_events = 0;
  std::int64_t longest_event_ns = 0;
};

// How a run shows itself: the window's title, the upper text (what the run
// does) and the budget of one timer event.
struct ProgressOptions {
  std::string title = "Processing Records";
  std::string upper_text;
  std::int64_t budget = kBytesPerCycle;
  // The lower text for a whole percentage and what was done so far;
  // empty: PercentText. Asked only when the percentage shown changes.
  std::function<std::string(int percent, std::int64_t done)> lower_text{};
  // Asked when Cancel is pressed: true ends the run (answer 2), false goes
  // on. Empty: Cancel ends the run at once.
  std::function<bool()> confirm_cancel{};
  // Told of every timer event's work when given.
  ProgressFigures* figures = nullptr;
};

// Runs `work` in the progress window. Returns the response: 1 when the
// walk reached its end, 2 otherwise.
std::int32_t RunProgressProcess(ProcessWork& work, const ProgressOptions& options);
// The same with the title "Processing Records"; `upper_text` is what the
// run does ("Exporting").
std::int32_t RunProgressProcess(ProcessWork& work, std::string_view upper_text,
                                std::int64_t budget);

}  // namespace sitlog

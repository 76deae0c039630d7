/*
 * Runs a ProcessWork in the progress window and returns the run's response. RunProgressProcess
 * builds a ProgressRun, whose constructor opens the window and shows the title, the upper text and
 * a 0% lower text. Run then takes the window's events: OpenWindow calls Begin once, each Timer
 * calls Step with the budget, and Cancel or the end of the walk sets the response and posts
 * CloseWindow. After the loop the window closes and Finish runs, whatever the outcome.
 * PercentShown decides when the lower text and the bar are redrawn.
 */
#include "app/standard/progress_process.h"

#include <algorithm>
#include <chrono>

#include "app/data/globals.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog {

// Truncates to a whole percentage inside 0..100; for example 397 done of 2779 gives 39700 / 2779 =
// 14.
int PercentOf(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 100;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  return static_cast<int>(done * 100 / total);
}

std::string PercentText(int percent) {
  static const runtime::Picture n3 = *runtime::Picture::Read("@n3");
  return n3.Format(static_cast<std::int64_t>(percent)) + "% Completed";
}

std::string PercentShown::Update(std::int64_t done, std::int64_t total) {
  // Once 100 has been computed, every later call returns "" without recomputing, so the shown 100%
  // stays even if done later falls.
  if (done_ >= 100) return "";
  done_ = PercentOf(done, total);
  // An unchanged whole percentage returns "", which ShowProgress takes as nothing to redraw.
  if (done_ == shown_) return "";
  shown_ = done_;
  return PercentText(shown_);
}

const windows::WindowDecl& ProgressWindowDecl() {
  using windows::ControlKind;
  static const windows::WindowDecl decl{
      .label = "ProgressWindow",
      .caption = "Progress...",
      .rect = {{}, {}, 144, 60},
      .kind = windows::WindowKind::kTopLevel,
      .timer = 1,
      .controls =
          {
              {.field = kProgressBar, .kind = ControlKind::kProgress, .rect = {8, 20, 128, 12}},
              {.field = kProgressUpperText, .kind = ControlKind::kString, .rect = {8, 6, 128, 10}},
              {.field = kProgressLowerText, .kind = ControlKind::kString, .rect = {8, 34, 128, 10}},
              {.field = kProgressCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {52, 44, 40, 14}},
          },
  };
  return decl;
}

namespace {

// begun_ and ended_ keep a second Begin and any work after End from running, since events can
// still arrive before the posted CloseWindow is taken.
class ProgressRun {
 public:
  ProgressRun(ProcessWork& work, const ProgressOptions& options)
      : work_(work),
        window_(ProgressWindowDecl()),
        budget_(options.budget),
        lower_text_(options.lower_text),
        confirm_cancel_(options.confirm_cancel),
        figures_(options.figures) {
    window_.Open();
    window_.SetText(0, windows::Prop::kText, options.title);
    window_.SetText(kProgressLowerText, windows::Prop::kText, PercentText(0));
    window_.SetText(kProgressUpperText, windows::Prop::kText, options.upper_text);
  }

  std::int32_t Run() {
    while (int e = window_.Accept()) {
      switch (e) {
        case windows::event::OpenWindow:
          if (!begun_) OnOpen();
          break;
        case windows::event::Timer:
          if (!ended_) OnTimer();
          break;
        case windows::event::Accepted:
          // Cancel after the run has ended is ignored; the question is asked only while the run is
          // live, and a refusal lets the run go on.
          if (window_.Field() == kProgressCancel && !ended_ &&
              (!confirm_cancel_ || confirm_cancel_())) {
            End(kResponseCancelled);
          }
          break;
        default:
          break;
      }
    }
    // Also reached through the close box without any End, in which case response_ keeps its
    // initial kResponseCancelled.
    window_.Close();
    // The closing work runs however the window closed.
    work_.Finish();
    return response_;
  }

 private:
  void OnOpen() {
    begun_ = true;
    const StepResult r = work_.Begin();
    // Shows the percentage of the item Begin read, for example 14% for one of seven equal items.
    ShowProgress();
    // Nothing to read, or the run could not start: nothing was completed.
    if (r != StepResult::kMore) End(kResponseCancelled);
  }

  void OnTimer() {
    const auto start = std::chrono::steady_clock::now();
    // Only Step and the redraw decision count toward the figures; the timing stops before
    // ShowProgress.
    const StepResult r = work_.Step(budget_);
    if (figures_ != nullptr) {
      const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
      ++figures_->timer_events;
      figures_->longest_event_ns = std::max(figures_->longest_event_ns, ns);
    }
    ShowProgress();
    if (r == StepResult::kDone) {
      // Set after ShowProgress, so it replaces the percentage text, and Display shows it before
      // the window closes.
      window_.SetText(kProgressLowerText, windows::Prop::kText, "Process Completed");
      window_.Display();
      End(kResponseCompleted);
    } else if (r == StepResult::kFailed) {
      End(kResponseCancelled);
    }
  }

  void ShowProgress() {
    std::string text = percent_.Update(work_.Done(), work_.Total());
    if (text.empty()) return;
    // The custom lower text is asked only after PercentShown has reported a change, and its result
    // replaces the PercentText string.
    if (lower_text_) text = lower_text_(percent_.shown(), work_.Done());
    window_.Set(kProgressBar, windows::Prop::kProgress, percent_.shown());
    window_.SetText(kProgressLowerText, windows::Prop::kText, text);
    window_.Display();
  }

  void End(std::int32_t response) {
    response_ = response;
    ended_ = true;
    // Posting lets the Accept loop end on a later event; ended_ already stops further timer work
    // and cancels meanwhile.
    runtime::Post(windows::event::CloseWindow, 0, 0);
  }

  ProcessWork& work_;
  windows::WindowModel window_;
  std::int64_t budget_;
  std::function<std::string(int, std::int64_t)> lower_text_;
  std::function<bool()> confirm_cancel_;
  ProgressFigures* figures_;
  PercentShown percent_;
  // Stays cancelled unless a Step returns kDone.
  std::int32_t response_ = kResponseCancelled;
  bool begun_ = false;
  bool ended_ = false;
};

}  // namespace

std::int32_t RunProgressProcess(ProcessWork& work, const ProgressOptions& options) {
  ProgressRun run(work, options);
  return run.Run();
}

std::int32_t RunProgressProcess(ProcessWork& work, std::string_view upper_text,
                                std::int64_t budget) {
  return RunProgressProcess(
      work, ProgressOptions{.upper_text = std::string(upper_text), .budget = budget});
}

}  // namespace sitlog

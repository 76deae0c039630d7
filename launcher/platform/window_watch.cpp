/*
 * Keeps waiting jobs in a map keyed by a growing id. watch() stores a job and arms a clock timer.
 * Each firing runs poll(), which asks the port for the pid's window and then does one of three
 * things: applies the plan and reports the window, re-arms the timer, or drops the job once past
 * its deadline. Timers capture only the id, so a poll for a job already removed finds nothing and
 * returns.
 */
#include "launcher/platform/window_watch.h"

#include <utility>

namespace pegrl32 {

bool WatchPlan::wanted() const {
  return startState == 2 || startState == 3 || rect.has_value() || hide || onTop || keepWindow;
}

WindowWatch::WindowWatch(WindowPort& windows, Clock& clock) : windows_(windows), clock_(clock) {}

WindowWatch::~WindowWatch() {
  // Each timer callback captures this, so every armed timer is cancelled before the watch goes
  // away.
  for (auto& [id, job] : jobs_) clock_.cancel(job.timer);
}

void WindowWatch::watch(pid_t pid, const WatchPlan& plan, std::function<void(WindowId)> found) {
  if (pid <= 0 || !plan.wanted()) return;
  const std::uint64_t id = nextJob_++;
  Job job{pid, plan, std::move(found), clock_.nowMs() + kGiveUpMs};
  job.timer = clock_.callAfter(kPollMs, [this, id] { poll(id); });
  jobs_.emplace(id, std::move(job));
}

void WindowWatch::poll(std::uint64_t id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  if (const std::optional<WindowId> window = windows_.findByPid(it->second.pid)) {
    // The job is moved out and erased before apply and found run, so a found callback that calls
    // watch() again cannot invalidate the iterator.
    Job job = std::move(it->second);
    jobs_.erase(it);
    apply(*window, job.plan);
    if (job.found) job.found(*window);
    return;
  }
  if (clock_.nowMs() >= it->second.deadline) {
    jobs_.erase(it);  // gives up silently
    return;
  }
  it->second.timer = clock_.callAfter(kPollMs, [this, id] { poll(id); });
}

void WindowWatch::apply(WindowId window, const WatchPlan& plan) {
  if (plan.startState == 2) windows_.iconify(window);
  if (plan.startState == 3) windows_.maximize(window);
  if (plan.rect) windows_.moveResize(window, *plan.rect);
  if (plan.hide) windows_.hide(window);
  if (plan.onTop) windows_.setAbove(window, true);
}

}  // namespace pegrl32

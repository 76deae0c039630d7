#pragma once
// A repeating timer on the Clock port, so that tests step it with
// FakeClock::advance. Stopping it from inside its own call is safe.

#include <functional>

#include "launcher/platform/clock.h"

namespace pegrl32 {

class RepeatingTimer {
 public:
  RepeatingTimer(Clock& clock, int intervalMs, std::function<void()> tick)
      : clock_(clock), interval_(intervalMs), tick_(std::move(tick)) {}
  ~RepeatingTimer() { stop(); }
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  void start() {
    if (running_) return;
    running_ = true;
    arm();
  }
  void stop() {
    if (!running_) return;
    running_ = false;
    clock_.cancel(pending_);
    pending_ = 0;
  }
  void setEnabled(bool on) { on ? start() : stop(); }
  bool running() const { return running_; }
  // Takes effect from the next arming (after the current tick).
  void setInterval(int ms) { interval_ = ms; }
  int interval() const { return interval_; }

 private:
  void arm() {
    pending_ = clock_.callAfter(interval_, [this] {
      pending_ = 0;
      if (!running_) return;
      tick_();
      // The tick may have stopped (or restarted) the timer, or changed it.
      if (running_ && pending_ == 0) arm();
    });
  }

  Clock& clock_;
  int interval_;
  std::function<void()> tick_;
  bool running_ = false;
  Clock::TimerId pending_ = 0;
};

}  // namespace pegrl32

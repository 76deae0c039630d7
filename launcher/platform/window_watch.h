#pragma once
// Waits for a started program's window without blocking the bar, and
// applies the window settings of its launch entry once the window is there.
// A new program maps its window some time after it starts, so looking once
// right after the start would find nothing.
//
// REQUIRES: the GUI thread; the port and the clock outlive the watch.

#include <sys/types.h>

#include <QRect>
#include <functional>
#include <map>
#include <optional>

#include "launcher/platform/clock.h"
#include "launcher/platform/window_port.h"

namespace pegrl32 {

struct WatchPlan {
  int startState = 1;         // 2 iconify, 3 maximize, anything else leaves it
  std::optional<QRect> rect;  // custom rectangle in screen pixels
  bool hide = false;
  bool onTop = false;
  bool keepWindow = false;  // the caller wants the window (task switch)
  // False when there is nothing to apply or keep: no watch is needed.
  bool wanted() const;
};

class WindowWatch {
 public:
  static constexpr int kPollMs = 150;
  static constexpr int kGiveUpMs = 10000;

  WindowWatch(WindowPort& windows, Clock& clock);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Polls every kPollMs for pid's window, for up to kGiveUpMs. When it
  // appears: the start state, then the rectangle, then hide, then on top,
  // each once; then found(window) when given. Nothing happens when it never
  // appears.
  void watch(pid_t pid, const WatchPlan& plan, std::function<void(WindowId)> found = {});
  // Watches still waiting.
  std::size_t active() const { return jobs_.size(); }

 private:
  struct Job {
    pid_t pid;
    WatchPlan plan;
    std::function<void(WindowId)> found;
    std::int64_t deadline;
    Clock::TimerId timer = 0;
  };

  void poll(std::uint64_t job);
  void apply(WindowId window, const WatchPlan& plan);

  WindowPort& windows_;
  Clock& clock_;
  std::map<std::uint64_t, Job> jobs_;
  std::uint64_t nextJob_ = 1;
};

}  // namespace pegrl32

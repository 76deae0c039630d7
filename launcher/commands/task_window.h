#pragma once
// A started program's window as a launch entry keeps it for TaskSwitch,
// and the thin task-window calls over the window port.
//
// The entry keeps the window together with the pid it was found with, in
// its one window word: a window id that another program has taken over
// since then does not count as the same window.

#include <sys/types.h>

#include <QRect>
#include <cstdint>

#include "launcher/platform/window_port.h"

namespace pegrl32 {

struct TaskWindow {
  WindowId window = 0;
  pid_t pid = 0;

  bool isNull() const { return window == 0; }
  // The launch entry's window word: pid in the high half, window below.
  std::uint64_t toWord() const;
  static TaskWindow fromWord(std::uint64_t word);
};

// The task's top-level window, or 0.
WindowId findTaskWindow(WindowPort& windows, pid_t task);
// When the task's window is found, moves it to the rectangle (shown, its
// stacking place kept).
void moveTaskWindow(WindowPort& windows, pid_t task, int x, int y, int width, int height);
void hideTaskWindow(WindowPort& windows, pid_t task);
void setTaskOnTop(WindowPort& windows, pid_t task);

}  // namespace pegrl32

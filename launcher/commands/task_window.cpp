/*
 * Packs a window id and the pid it was found with into one 64-bit word for a launch entry. It also
 * wraps the window port's move, hide and on-top calls, each of which acts only when findTaskWindow
 * returns a nonzero id.
 */
#include "launcher/commands/task_window.h"

namespace pegrl32 {

std::uint64_t TaskWindow::toWord() const {
  // The pid goes through uint32 first, so a negative pid cannot sign-extend into the window half.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pid)) << 32) | window;
}

TaskWindow TaskWindow::fromWord(std::uint64_t word) {
  TaskWindow t;
  t.window = static_cast<WindowId>(word & 0xFFFFFFFFu);
  t.pid = static_cast<pid_t>(static_cast<std::uint32_t>(word >> 32));
  return t;
}

WindowId findTaskWindow(WindowPort& windows, pid_t task) {
  return windows.findByPid(task).value_or(0);
}

void moveTaskWindow(WindowPort& windows, pid_t task, int x, int y, int width, int height) {
  if (const WindowId w = findTaskWindow(windows, task)) {
    windows.moveResize(w, QRect(x, y, width, height));
  }
}

void hideTaskWindow(WindowPort& windows, pid_t task) {
  if (const WindowId w = findTaskWindow(windows, task)) windows.hide(w);
}

void setTaskOnTop(WindowPort& windows, pid_t task) {
  if (const WindowId w = findTaskWindow(windows, task)) windows.setAbove(w, true);
}

}  // namespace pegrl32

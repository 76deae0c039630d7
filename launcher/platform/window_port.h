#pragma once
// The window port: finds and moves other programs' top-level windows. The
// X11 implementation is XcbWindowPort; tests use the testkit's
// FakeWindowPort. Only managed top-level windows count, so a helper window
// of a program is never raised in its place.

#include <sys/types.h>

#include <QRect>
#include <cstdint>
#include <optional>

namespace pegrl32 {

using WindowId = std::uint32_t;

enum class WindowResult {
  Done,          // the request was carried out
  Gone,          // the window no longer exists
  NotAvailable,  // no display
  Failed,        // the server refused the request
};

class WindowPort {
 public:
  WindowPort() = default;
  WindowPort(const WindowPort&) = delete;
  WindowPort& operator=(const WindowPort&) = delete;
  virtual ~WindowPort() = default;

  // The top-level window of pid: normal windows before others; nullopt
  // when there is none (or no display).
  virtual std::optional<WindowId> findByPid(pid_t pid) = 0;
  // True while window exists and still belongs to pid.
  virtual bool stillThere(WindowId window, pid_t pid) = 0;
  // Whether the window is iconified; nullopt when it is gone.
  virtual std::optional<bool> isIconic(WindowId window) = 0;

  // Restores, raises and focuses the window.
  virtual WindowResult activate(WindowId window) = 0;
  virtual WindowResult iconify(WindowId window) = 0;
  virtual WindowResult maximize(WindowId window) = 0;
  // Screen pixels; the window stays shown and keeps its stacking place.
  virtual WindowResult moveResize(WindowId window, const QRect& rect) = 0;
  virtual WindowResult hide(WindowId window) = 0;
  virtual WindowResult setAbove(WindowId window, bool on) = 0;
};

}  // namespace pegrl32

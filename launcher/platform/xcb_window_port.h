#pragma once
// The window port over an X connection of its own. With a window manager
// it works through the freedesktop hints (_NET_CLIENT_LIST,
// _NET_ACTIVE_WINDOW, _NET_WM_STATE); without one it maps, raises and
// moves top-level windows itself. Every request is checked; a window that
// has vanished answers Gone. With no display every call answers
// NotAvailable (or nothing).
//
// REQUIRES: one thread at a time.

#include <memory>

#include "launcher/platform/window_port.h"

namespace pegrl32 {

class XcbConnection;

class XcbWindowPort : public WindowPort {
 public:
  XcbWindowPort();
  ~XcbWindowPort() override;

  bool available() const;

  std::optional<WindowId> findByPid(pid_t pid) override;
  bool stillThere(WindowId window, pid_t pid) override;
  std::optional<bool> isIconic(WindowId window) override;
  WindowResult activate(WindowId window) override;
  WindowResult iconify(WindowId window) override;
  WindowResult maximize(WindowId window) override;
  WindowResult moveResize(WindowId window, const QRect& rect) override;
  WindowResult hide(WindowId window) override;
  WindowResult setAbove(WindowId window, bool on) override;

 private:
  // Done, or Gone when the window vanished, or NotAvailable; checked first
  // by every operation.
  WindowResult precheck(WindowId window);
  WindowResult result(int errorCode);
  bool isNormal(WindowId window);
  std::optional<pid_t> pidOf(WindowId window);
  WindowResult changeState(WindowId window, bool add, const char* first, const char* second);

  // The connection, made at the first request: a bar that never looks for
  // another program's window opens no second X connection.
  XcbConnection& x() const;

  mutable std::unique_ptr<XcbConnection> x_;
};

}  // namespace pegrl32

#pragma once
// What a GuiWindow needs of the backend that owns it, and nothing more: the
// window is made and driven by the backend, and asks back only for these.
// REQUIRES: GUI thread only.

class QStatusBar;
class QWidget;

namespace windows::qt {

class WindowHost {
 public:
  // Gives `w` the focus without reporting the change as the user's.
  virtual void SetFocusQuietly(QWidget* w) = 0;
  // The application frame's status bar, or nullptr while there is no frame.
  virtual QStatusBar* FrameStatusBar() const = 0;
  // Whether the application frame, shown maximized, still waits for the
  // size the window system gives it: its area is not final yet.
  virtual bool FrameAwaitsItsSize() const = 0;

 protected:
  WindowHost() = default;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() = default;
};

}  // namespace windows::qt

#pragma once
// The mouse and the keyboard as a user's hands move them: motion, button
// and key presses made by the X server's test extension, so that the window
// manager and the program get the events real input makes (enter, leave,
// motion, press, release), not events posted inside the program.
//
// REQUIRES: the display in DISPLAY has the XTEST extension (Xvfb has).

#include <QPoint>

struct xcb_connection_t;

namespace sitlog::screens {

class RealInput {
 public:
  // Connects to the display in DISPLAY; ok() says whether that worked.
  RealInput();
  ~RealInput();
  RealInput(const RealInput&) = delete;
  RealInput& operator=(const RealInput&) = delete;

  bool ok() const { return root_ != 0; }
  // Each returns once the server has done it (false when it refused);
  // `at` is in screen pixels.
  bool MoveTo(QPoint at);
  bool Click(QPoint at);  // the left button, pressed and let go at `at`
  // One turn of the wheel at `at`, towards the user (`down`) or away.
  bool Wheel(QPoint at, bool down);
  // The key that carries `keysym` (e.g. 0xff1b, Escape), pressed and let
  // go; false when no key carries it.
  bool PressKey(unsigned int keysym);

 private:
  bool Fake(unsigned char type, unsigned char detail, QPoint at);
  unsigned char KeycodeOf(unsigned int keysym);

  xcb_connection_t* x_ = nullptr;
  unsigned int root_ = 0;
};

// The one mouse and keyboard of sitlog_screens.
RealInput& Input();

}  // namespace sitlog::screens

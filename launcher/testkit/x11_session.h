#pragma once
// Support for tests against a real X server (Xvfb under `make test`):
// waiting for a condition, and openbox managing windows for a suite.

#include <functional>

namespace pegrl32::testkit {

// Polls done every 20 ms until it holds or ms have passed; its last answer.
bool waitFor(const std::function<bool()>& done, int ms = 10000);

// True when DISPLAY names a display.
bool haveDisplay();

// Openbox for the time of one suite.
class WindowManager {
 public:
  // Fails the running test (or suite set-up) when openbox does not start or
  // never manages windows.
  static void start();
  static void stop();
};

}  // namespace pegrl32::testkit

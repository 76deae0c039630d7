/*
 * Checks FitOnScreens on two side-by-side screens with a title height of 20: frames that stay,
 * shrink or move, and the case with no area.
 */
#include "platform/windows/qt/screen_fit.h"

#include <gtest/gtest.h>

namespace windows::qt {
namespace {

// `what` labels a failing case in the test output.
struct FitCase {
  const char* what;
  QRect frame;
  QRect expected;
};

TEST(ScreenFit, KeepsTheTitleBarOnAScreen) {
  // Two screens side by side, 1000x800 each.
  const std::vector<QRect> screens = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
  // Example, far right: no screen holds the title bar's left end, the second screen is nearest the
  // title bar's centre (5200, 110), and x is clamped to 2000 - 400 = 1600.
  const FitCase cases[] = {
      {"inside stays", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
      {"on the second screen stays", QRect(1200, 50, 400, 300), QRect(1200, 50, 400, 300)},
      {"partly off the bottom with its title visible stays", QRect(100, 700, 400, 300),
       QRect(100, 700, 400, 300)},
      {"too large shrinks in place", QRect(10, 10, 3000, 2000), QRect(10, 10, 1000, 800)},
      {"far right moves onto the nearest screen", QRect(5000, 100, 400, 300),
       QRect(1600, 100, 400, 300)},
      {"above every screen comes down", QRect(100, -500, 400, 300), QRect(100, 0, 400, 300)},
      {"far left and too tall", QRect(-3000, 100, 400, 5000), QRect(0, 0, 400, 800)},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitOnScreens(c.frame, screens, 20), c.expected) << c.what;
  }
}

TEST(ScreenFit, NoAreaLeavesTheFrame) {
  // With no area even a frame far off every screen comes back unchanged.
  EXPECT_EQ(FitOnScreens(QRect(-9000, 0, 10, 10), {}, 20), QRect(-9000, 0, 10, 10));
}

}  // namespace
}  // namespace windows::qt

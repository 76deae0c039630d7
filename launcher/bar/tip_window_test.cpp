/*
 * Tests the tip's text, the tip's placement and the splash's rectangle as pure functions, then the
 * real window in its splash and tip roles. Texts are checked against a fixed moment and
 * SystemFigures with set values. Positions are checked on a 1000×800 screen and on a second screen
 * to its right. The window tests check visibility, size, label text, and that showing a tip leaves
 * activation with another window.
 */
#include "launcher/bar/tip_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "launcher/bar/bar_geometry.h"
#include "launcher/testkit/fake_clock.h"
#include "launcher/testkit/fake_ports.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// A fixed Wednesday evening at 21:05:09 makes every date and time text predictable.
const QDateTime kNow(QDate(1997, 3, 5), QTime(21, 5, 9));

TEST(TipTexts, LongFormsOfSpecialIconsAndPaddedTexts) {
  testkit::FakeSystemFigures figures;
  figures.load = 37;
  // A load of 37 reads as 63 % free. 512 << 20 bytes free on "/" prints as "512 MB Free" in the
  // long style.
  figures.free["/"] = 512ull << 20;
  // "Date" has the tip "x" to show that a special icon's live text replaces the button's own tip.
  // "Text:Mail~Box" is not a special name, so its tip is used. The last case, with no special name
  // and no tip, gives "" (no tip).
  struct Case {
    const char* icon;
    const char* tip;
    const char* text;
  } cases[] = {
      {"Date", "x", " 05-Mar-97 "},
      {"24 Hour Time", "", " 21:05 "},
      {"12 Hour Time", "", " 09:05 PM "},
      {"Free Memory", "", " Free Memory: 63 % Free "},
      {"Date-Time:ddd~hh:nn", "", " Wed~21:05 "},
      {"Disk Space:/", "", " Disk / 512 MB Free "},
      {"Text:Mail~Box", "Mail", " Mail "},
      {"tool.png", "Editor", " Editor "},
      {"tool.png", "", ""},
  };
  for (const Case& c : cases) {
    TipSubject s;
    s.index = 1;
    s.iconFile = c.icon;
    s.toolTip = c.tip;
    EXPECT_EQ(tipText(s, kNow, figures), c.text) << c.icon;
  }
}

TEST(TipPlacement, BesideTheButtonAndOnTheBarsScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QSize tip(100, 20);
  // Horizontal cases: 59 is 1 + 34 + 24 below the button, and 741 is 765 - 20 - 4 above it. The
  // floating bar centred at y 618 is in the lower half, so its tip goes above at 577; the fixed
  // bar centred at 118 gets its tip below. Vertical cases centre on the button: 70 + (34-20)/2 =
  // 77. The last case would be 790 + (10-20)/2 = 785 and is clamped to 800 - 20 = 780.
  struct Case {
    int location;
    QRect bar, button;
    QPoint at;
  } cases[] = {
      {LocationTop, {0, 0, 500, 36}, {70, 1, 34, 34}, {70, 59}},
      {LocationTop, {0, 0, 1000, 36}, {950, 1, 34, 34}, {900, 59}},  // kept on screen
      {LocationBottom, {0, 764, 500, 36}, {70, 765, 34, 34}, {70, 741}},
      {LocationFloatHorizontal, {0, 600, 500, 36}, {70, 601, 34, 34}, {70, 577}},
      {LocationFixedHorizontal, {0, 100, 500, 36}, {70, 101, 34, 34}, {70, 159}},
      {LocationLeft, {0, 0, 36, 500}, {1, 70, 34, 34}, {37, 77}},
      {LocationRight, {964, 0, 36, 500}, {965, 70, 34, 34}, {865, 77}},
      {LocationLeft, {0, 0, 36, 800}, {1, 1, 34, 34}, {37, 8}},
      {LocationLeft, {0, 0, 36, 800}, {1, 790, 34, 10}, {37, 780}},  // kept on screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tipPosition(c.button, tip, c.location, c.bar, screen), c.at)
        << c.location << " button " << c.button.x() << "," << c.button.y();
  }
  // A second screen to the right: the tip stays on it.
  const QRect second(1000, 0, 800, 600);
  // On the second screen the x bound is 1000 + 800 - 100 = 1700, so the tip at 1750 moves back to
  // 1700.
  EXPECT_EQ(tipPosition({1750, 1, 34, 34}, tip, LocationTop, {1000, 0, 800, 36}, second),
            QPoint(1700, 59));
}

TEST(Splash, CentredAcrossAndOneThirdDown) {
  EXPECT_EQ(splashRect(QRect(0, 0, 1000, 800)), QRect(303, 243, 394, 71));
  // x is 1000 + (800-394)/2 = 1203, and y is (600-71)/3, which truncates to 176.
  EXPECT_EQ(splashRect(QRect(1000, 0, 800, 600)), QRect(1203, 176, 394, 71));
  testkit::FakeClock clock;
  testkit::FakeSystemFigures figures;
  TipSplashWindow window(clock, figures);
  window.showSplash(QGuiApplication::primaryScreen());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.size(), QSize(394, 71));
  // The label reads "Loading " followed by the application title.
  EXPECT_EQ(window.splashLabel()->text(), "Loading Rookstep");
  window.hideTip();  // a tip's hide leaves the splash
  EXPECT_TRUE(window.isVisible());
  window.closeSplash();
  EXPECT_FALSE(window.isVisible());
}

TEST(TipWindow, ShownWithoutActivationSizedToItsLabel) {
  testkit::FakeClock clock;
  testkit::FakeSystemFigures figures;
  TipSplashWindow window(clock, figures);
  // Another window is made active first, so the check below can see that the tip did not take
  // activation.
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
  TipSubject s;
  s.index = 2;
  s.toolTip = "Editor";
  window.showTip(s, QRect(70, 1, 34, 34), LocationTop, QGuiApplication::primaryScreen());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::ToolTip));
  EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(QApplication::activeWindow(), &other);
  EXPECT_EQ(window.tipLabel()->text(), " Editor ");
  // The window is its label's size plus the 4×2 margins.
  EXPECT_EQ(window.size(), window.tipLabel()->size() + QSize(4, 2));
  window.hideTip();
  EXPECT_FALSE(window.isVisible());
  // With no tip and no special icon the text is empty, so showTip returns straight after hiding
  // the window.
  s.toolTip.clear();
  window.showTip(s, QRect(70, 1, 34, 34), LocationTop, QGuiApplication::primaryScreen());
  EXPECT_FALSE(window.isVisible()) << "an empty text shows no tip";
}

}  // namespace
}  // namespace pegrl32

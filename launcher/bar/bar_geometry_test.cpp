/*
 * Checks the pure bar-layout functions on one fixed screen: where the bar window, move strip and
 * scroller land for each location and justification, how a floating bar is brought back inside,
 * which float position is stored, where scrolling and paging stop, and how the title-bar button
 * size is bounded. Each test builds its input through the same helper and then changes only the
 * fields under test.
 */
#include "launcher/bar/bar_geometry.h"

#include <gtest/gtest.h>

#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// A 1024 × 768 screen with panels on the left (48) and at the top (24).
PlacementInput input(int location, int justification, int displayed = 4, int buttons = 10) {
  // Every field that placeBar reads is set here, so a case changes only the location,
  // justification, displayed count or button count.
  PlacementInput in;
  in.location = location;
  in.justification = justification;
  in.displayed = displayed;
  in.numButtons = buttons;
  in.metrics = {34, 34, 1};
  in.screen = QRect(0, 0, 1024, 768);
  // The work area is the screen less the panels: 48 + 976 = 1024 and 24 + 744 = 768, so its right
  // and bottom edges are the screen's own.
  in.workArea = QRect(48, 24, 976, 744);
  in.floatX = 100;
  in.floatY = 200;
  return in;
}

// One expected window rectangle for a location and justification pair.
struct PlaceCase {
  int location;
  int justification;
  QRect window;
};

// End-justified bars touch the far edge: 1024 − 211 = 813 and 768 − 211 = 557. Centred bars are
// centred on the whole screen rather than the work area: (1024 − 211) / 2 = 406 and (768 − 211) /
// 2 = 278. The side bars sit at 1024 − 36 = 988 or at 48, and the bottom bar at 768 − 36 = 732.
TEST(BarGeometry, PlacesEachLocationAndJustificationInsideItsWorkArea) {
  // Horizontal: strip parked, scroller at 35, 4 buttons: 35 + 34 + 4 × 35 + 2 = 211.
  // Floating: an 8-pixel strip starting on the border line moves all by 7.
  const PlaceCase cases[] = {
      {1, 1, {48, 24, 211, 36}},   {1, 2, {813, 24, 211, 36}},  {1, 3, {406, 24, 211, 36}},
      {2, 1, {988, 24, 36, 211}},  {2, 2, {988, 557, 36, 211}}, {2, 3, {988, 278, 36, 211}},
      {3, 1, {48, 732, 211, 36}},  {3, 2, {813, 732, 211, 36}}, {3, 3, {406, 732, 211, 36}},
      {4, 1, {48, 24, 36, 211}},   {4, 2, {48, 557, 36, 211}},  {4, 3, {48, 278, 36, 211}},
      {5, 1, {100, 200, 218, 36}}, {5, 3, {100, 200, 218, 36}}, {6, 2, {100, 200, 36, 218}},
      {7, 1, {100, 200, 211, 36}}, {7, 2, {100, 200, 211, 36}}, {8, 3, {100, 200, 36, 211}},
  };
  // Each case asks for 4 of 10 buttons, so the scroller must show in every location.
  for (const PlaceCase& c : cases) {
    const BarPlacement p = placeBar(input(c.location, c.justification));
    EXPECT_EQ(p.window, c.window) << "location " << c.location << " justification "
                                  << c.justification;
    EXPECT_TRUE(p.scrollerShown);
    // Only locations 5 and 6 show the strip, and only they are 7 pixels longer (218). Locations 7
    // and 8 keep the float position but use the 211-pixel length.
    EXPECT_EQ(p.stripShown, c.location == 5 || c.location == 6) << c.location;
  }
}

TEST(BarGeometry, StripAndScrollerSitAtTheBarsStart) {
  BarPlacement p = placeBar(input(5, 1));
  // The strip starts at −1, so its end is −1 + 8 = 7. The command button follows at 7, and the
  // scroller at 7 + 35 = 42.
  EXPECT_EQ(p.strip, QRect(-1, -1, 8, 36));
  EXPECT_EQ(p.stripEnd(), 7);
  EXPECT_EQ(p.scroller, QRect(7 + 35, 0, 34, 34));  // after the command button

  p = placeBar(input(6, 1));
  EXPECT_EQ(p.strip, QRect(-1, -1, 36, 8));
  // A vertical bar lays out the same offsets down the y axis.
  EXPECT_EQ(p.scroller, QRect(0, 42, 34, 34));

  p = placeBar(input(1, 1));
  // With the strip parked, its end is 0 and the scroller sits one button in, at 35.
  EXPECT_EQ(p.stripEnd(), 0);
  EXPECT_EQ(p.scroller, QRect(35, 0, 34, 34));
}

TEST(BarGeometry, ScrollerIsHiddenWhenAllButtonsFit) {
  // If 6 slots are shown for 4 buttons, the window is still sized by the displayed count: 34 + 35
  // × 6 + 2 = 246.
  for (int shown : {4, 6}) {
    const BarPlacement p = placeBar(input(1, 1, shown, 4));
    EXPECT_FALSE(p.scrollerShown) << shown;
    // It takes the command button's place, so the buttons follow that.
    EXPECT_EQ(p.scroller.x(), 0);
    EXPECT_EQ(p.window.width(), 34 + 35 * shown + 2);
  }
}

// A coordinate past either edge of the work area is reset to one 34-pixel button inside its near
// edge: x to 48 + 34 = 82 and y to 24 + 34 = 58. The other coordinate is kept. A float position of
// exactly (1024, 768) is left as it is.
TEST(BarGeometry, FloatingBarOutsideTheWorkAreaComesBackOneButtonIn) {
  struct Case {
    int x, y;
    QPoint at;
  } cases[] = {
      {5000, 200, {48 + 34, 200}}, {10, 200, {48 + 34, 200}}, {100, -5, {100, 24 + 34}},
      {100, 900, {100, 24 + 34}},  {1024, 768, {1024, 768}},
  };
  for (const Case& c : cases) {
    PlacementInput in = input(5, 1);
    in.floatX = c.x;
    in.floatY = c.y;
    EXPECT_EQ(placeBar(in).window.topLeft(), c.at) << c.x << "," << c.y;
  }
}

// Location 9 and justification 4 both fall back to 1, so the result is the top, start-justified
// window.
TEST(BarGeometry, OutOfRangeLocationAndJustificationBecomeOne) {
  const BarPlacement p = placeBar(input(9, 4));
  EXPECT_EQ(p.location, 1);
  EXPECT_EQ(p.justification, 1);
  EXPECT_EQ(p.window, QRect(48, 24, 211, 36));
}

// The second argument is the far edge. Positions below 0 or past that edge are stored as 0, and
// others are stored unchanged.
TEST(BarGeometry, StoredFloatPositionIsZeroOffTheScreen) {
  EXPECT_EQ(storedFloatCoordinate(-3, 1024), 0);
  EXPECT_EQ(storedFloatCoordinate(2000, 1024), 0);
  EXPECT_EQ(storedFloatCoordinate(300, 1024), 300);
}

// The first shown button stays between 1 and buttons − shown + 1. For 10 buttons with 4 shown,
// that is 1 to 7. Paging moves by the shown count: Page To 3 gives (3 − 1) × 4 + 1 = 9.
TEST(BarGeometry, ScrollTargets) {
  using C = BuiltinCommand;
  struct Case {
    C units;
    int n, first, shown, buttons, expected;
  } cases[] = {
      {C::ScrollTo, 7, 1, 4, 10, 7},   // End: buttons 7 .. 10
      {C::PageBy, 1, 1, 4, 10, 5},     // Page Up from the start: 5 .. 8
      {C::PageTo, 3, 1, 4, 12, 9},     // Page To 3: 9 .. 12
      {C::ScrollBy, -1, 1, 4, 10, 1},  // never below 1
      {C::ScrollTo, 99, 1, 4, 10, 7},  // never past the last page
      {C::ScrollBy, 1, 1, 4, 3, 1},    // 4 shown of 3: Up keeps 1
      {C::ScrollTo, 0, 1, 4, 3, 1},    // End
      {C::PageBy, 1, 1, 4, 3, 1},      // Page By
      {C::PageBy, 2147483647, 1, 4, 10, 7}, {C::PageTo, -2147483647, 5, 4, 10, 1},
      {C::Minimize, 3, 5, 4, 10, 5},  // not a scroll command
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollTarget(c.units, c.n, c.first, c.shown, c.buttons), c.expected)
        << static_cast<int>(c.units) << " " << c.n << " of " << c.buttons;
  }
}

// Results stay between 12 and 64. A height of 25 gives 20, so the size is not simply the caption
// height clamped.
TEST(BarGeometry, TitleBarButtonSizeIsClampedToTheButtonSizeRange) {
  EXPECT_EQ(titleBarButtonSize(10), 12);
  EXPECT_EQ(titleBarButtonSize(25), 20);
  EXPECT_EQ(titleBarButtonSize(0), 12);
  EXPECT_EQ(titleBarButtonSize(100), 64);
}

}  // namespace
}  // namespace pegrl32

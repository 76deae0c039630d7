/*
 * Tests Drawing by painting into QImages and probing pixels against colours converted from their
 * stored form. A 32-pixel layout with fixed face, dark, light and selected colours is used
 * throughout. Views come from placeBar on a 1024 × 768 top bar, so the scroller ends at 69 and the
 * first shown button starts at 70.
 */
#include "launcher/bar/drawing.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

constexpr StoredColour kFace = 0x00C0C0C0u;  // grey
constexpr StoredColour kDark = 0x00404040u;
constexpr StoredColour kLight = 0x00FFFFFFu;
constexpr StoredColour kSelected = 0x000000FFu;  // red

// Only sizes and the four border and face colours are set; the other fields keep BarLayout's
// defaults.
BarLayout layout(int size = 32, int border = 1) {
  BarLayout l;
  l.buttonSize = size;
  l.borderSize = border;
  l.buttonFaceColour = kFace;
  l.buttonDarkBorderColour = kDark;
  l.buttonLightBorderColour = kLight;
  l.buttonSelectedBorderColour = kSelected;
  return l;
}

// A stored colour keeps red in the low byte, then green, then blue. This converts it to QRgb for
// comparison with drawn pixels.
QRgb rgb(StoredColour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A top bar with 10 buttons, 4 shown from first, its strip parked and
// its scroller at 35.
BarView topView(int first = 1, int shown = 4, int buttons = 10) {
  PlacementInput in;
  in.displayed = shown;
  in.numButtons = buttons;
  in.screen = in.workArea = QRect(0, 0, 1024, 768);
  BarView v;
  // The view repeats the counts given to placeBar so that Drawing and the placement agree.
  v.placement = placeBar(in);
  v.firstShown = first;
  v.displayed = shown;
  v.numButtons = buttons;
  return v;
}

// The 32-pixel default matches the default picture size.
QImage solid(QColor colour, int size = 32) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// 32 + 2 × 1 gives 34, and 64 + 2 × 2 gives 68. Turning onePixelBorder off drops the spacing to 0.
TEST(BarDrawing, NormalButtonsAreThirtyFourSquare) {
  Drawing d;
  d.initialize(layout(), QPalette());
  EXPECT_EQ(d.buttonWidth(), 34);
  EXPECT_EQ(d.buttonHeight(), 34);
  EXPECT_EQ(d.spacing(), 1);
  EXPECT_EQ(d.buttonTemplate(ButtonRaised).size(), QSize(34, 34));
  BarLayout noGap = layout(64, 2);
  noGap.onePixelBorder = false;
  d.initialize(noGap, QPalette());
  EXPECT_EQ(d.buttonWidth(), 68);
  EXPECT_EQ(d.spacing(), 0);
}

// Border 2 makes the templates 36 square. Rings 0 and 1 are lit on the top and left. The corners
// (35, 0) and (0, 35) are dark because the lit lines stop one short. The pressed frame is one dark
// pixel line, so (1, 1) and the bottom right stay face. Selected uses one colour for both edges.
TEST(BarDrawing, TemplatesAreLitTopLeftAndShadedBottomRight) {
  Drawing d;
  d.initialize(layout(32, 2), QPalette());
  const QImage& raised = d.buttonTemplate(ButtonRaised);
  struct Probe {
    int state, x, y;
    StoredColour colour;
  } probes[] = {
      {ButtonRaised, 0, 0, kLight},        {ButtonRaised, 1, 10, kLight},
      {ButtonRaised, 35, 35, kDark},       {ButtonRaised, 34, 10, kDark},
      {ButtonRaised, 35, 0, kDark},        {ButtonRaised, 0, 35, kDark},
      {ButtonRaised, 10, 10, kFace},       {ButtonPressed, 0, 0, kDark},
      {ButtonPressed, 10, 0, kDark},       {ButtonPressed, 1, 1, kFace},
      {ButtonPressed, 35, 35, kFace},      {ButtonSelected, 0, 0, kSelected},
      {ButtonSelected, 35, 35, kSelected}, {ButtonSelected, 10, 10, kFace},
  };
  // ASSERT stops before the probes at 35 read outside a smaller image.
  ASSERT_EQ(raised.size(), QSize(36, 36));
  for (const Probe& p : probes) {
    EXPECT_EQ(d.buttonTemplate(p.state).pixel(p.x, p.y), rgb(p.colour))
        << "state " << p.state << " at " << p.x << "," << p.y;
  }
}

// Border 2 puts the picture at 2 when raised and at 4 when pressed. The 32-pixel picture ends at
// offset + 31.
TEST(BarDrawing, PressedMovesThePictureByOneBorder) {
  Drawing d;
  d.initialize(layout(32, 2), QPalette());
  for (int state : {ButtonRaised, ButtonPressed}) {
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    d.drawButton(p, state, solid(Qt::green), QPoint(0, 0));
    p.end();
    const int offset = state == ButtonPressed ? 4 : 2;
    EXPECT_EQ(target.pixel(offset, offset), qRgb(0, 255, 0)) << state;
    EXPECT_NE(target.pixel(offset - 1, offset - 1), qRgb(0, 255, 0)) << state;
    EXPECT_EQ(target.pixel(offset + 31, offset + 31), qRgb(0, 255, 0)) << state;
  }
}

// Points at 0 and 34 across miss the buttons because the cross coordinate must lie strictly
// inside. 104 is button 1's gap. 210 is the fifth slot, cut off past the 4 shown, and 245 lies
// beyond it.
TEST(BarDrawing, HitTestsAlongAndAcrossTheBar) {
  Drawing d;
  d.initialize(layout(), QPalette());
  const BarView v = topView();
  // Button 1 starts one pixel past the scroller (35 + 34): 70 .. 103, gap 104.
  struct Case {
    QPoint at;
    int index;
  } cases[] = {
      {{0, 0}, 0},    {{34, 34}, 0},  {{70, 17}, 1},   {{103, 17}, 1},
      {{104, 17}, 1}, {{105, 17}, 2}, {{70, 0}, -1},   {{70, 34}, -1},
      {{69, 17}, -1}, {{210, 17}, 5}, {{245, 17}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d.buttonFromPoint(v, c.at).index, c.index) << c.at.x() << "," << c.at.y();
  EXPECT_EQ(d.buttonFromPoint(v, {105, 17}).topLeft, QPoint(105, 0));

  // All fit: no scroller, the buttons follow the command button, and
  // nothing answers past the last one.
  const BarView few = topView(1, 4, 2);
  EXPECT_EQ(d.buttonFromPoint(few, {35, 17}).index, 1);
  EXPECT_EQ(d.buttonFromPoint(few, {70, 17}).index, 2);
  EXPECT_EQ(d.buttonFromPoint(few, {105, 17}).index, -1);
}

TEST(BarDrawing, ButtonPositionsAndScrolledOutButtons) {
  Drawing d;
  d.initialize(layout(), QPalette());
  // With first 5, index 9 is the cut-off one that lastDrawn allows. Index 1 and 4 lie before
  // firstShown, 10 lies past lastDrawn, and 11 lies past the count.
  const BarView v = topView(5);
  EXPECT_EQ(d.buttonCoordinatesFromIndex(v, 5), QPoint(70, 0));
  EXPECT_EQ(d.buttonCoordinatesFromIndex(v, 9), QPoint(70 + 4 * 35, 0));  // cut off by the edge
  for (int index : {-1, 1, 4, 10, 11}) {
    EXPECT_FALSE(d.buttonCoordinatesFromIndex(v, index).has_value()) << index;
  }

  // A scrolled-out button draws nothing.
  QImage bar(300, 34, QImage::Format_RGB32);
  // Button 1 is red but scrolled out, so row 17 holds no red. 71 lies inside button 5's picture,
  // one border past 70.
  d.paintBar(bar, v, CommandActive, [](int i) { return solid(i == 1 ? Qt::red : Qt::blue); });
  for (int x = 0; x < bar.width(); ++x) EXPECT_NE(bar.pixel(x, 17), qRgb(255, 0, 0)) << x;
  EXPECT_EQ(bar.pixel(71, 17), qRgb(0, 0, 255));
}

TEST(BarDrawing, SelectedButtonIsFramedInTheSelectedColour) {
  Drawing d;
  d.initialize(layout(), QPalette());
  QImage bar(300, 34, QImage::Format_RGB32);
  d.paintBar(
      bar, topView(), CommandActive, [](int) { return solid(Qt::blue); }, 2);
  // (70, 0) is button 1's lit corner. Button 2 starts at 105, and 138 = 105 + 33 is its last
  // column.
  EXPECT_EQ(bar.pixel(70, 0), rgb(kLight));      // button 1 raised
  EXPECT_EQ(bar.pixel(105, 0), rgb(kSelected));  // button 2 selected
  EXPECT_EQ(bar.pixel(138, 33), rgb(kSelected));
}

TEST(BarDrawing, NewColoursRebuildTheTemplates) {
  Drawing d;
  BarLayout l = layout();
  // Each initialize rebuilds the templates from the colours it is given.
  d.initialize(l, QPalette());
  EXPECT_EQ(d.buttonTemplate(ButtonRaised).pixel(10, 10), rgb(kFace));
  l.buttonFaceColour = 0x00FF0000u;  // blue
  d.initialize(l, QPalette());
  EXPECT_EQ(d.buttonTemplate(ButtonRaised).pixel(10, 10), qRgb(0, 0, 255));
  // A system colour is taken from the palette.
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  l.buttonFaceColour = 0x8000000Fu;
  d.initialize(l, palette);
  EXPECT_EQ(d.buttonTemplate(ButtonPressed).pixel(10, 10), qRgb(1, 2, 3));
}

}  // namespace
}  // namespace pegrl32

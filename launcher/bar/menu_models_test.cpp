/*
 * Tests the menu builders through shown(), which renders each visible item as its id and caption,
 * plus a tab and the shortcut when there is one, and renders a separator as "-". A whole menu can
 * then be compared as one string list. placeMenu is also checked for every bar location against
 * fixed screen points.
 */
#include "launcher/bar/menu_models.h"

#include <gtest/gtest.h>

#include "launcher/bar/bar_geometry.h"
#include "launcher/bar/menu_placement.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

QStringList shown(const std::vector<MenuItem>& items) {
  QStringList out;
  for (const MenuItem& m : items) {
    // Hidden items vanish from the rendering, while separators still appear as "-".
    if (m.hidden) continue;
    out << (m.separator ? QStringLiteral("-")
                        : QString::number(m.id) + u' ' + m.caption +
                              (m.shortcut.isEmpty() ? QString() : u'\t' + m.shortcut));
  }
  return out;
}

TEST(MenuModels, TheButtonMenuListsNamedEntriesWithTheirShiftAndMouseKey) {
  BarButton unnamed;
  for (int s = 0; s < kShiftStates; ++s) {
    // Every entry gets a command but no name, so the button has nothing to list.
    for (int b = 1; b <= kMouseKeys; ++b) unnamed.entry(s, b).command = "prog";
  }
  EXPECT_EQ(shown(buttonMenu(unnamed, true, true)),
            QStringList({"1 Configure Button...\tCtrl-Left", "-"}));
  // With config off, item 1 is hidden and no entry has a name, so nothing would show.
  EXPECT_FALSE(anyShownItem(buttonMenu(unnamed, false, true)));

  BarButton named = unnamed;
  named.entry(0, 1).name = "Edit";
  named.entry(1, 2).name = "Shifted";
  named.entry(2, 3).name = "Alt middle";
  named.entry(0, 2).name = "Menu here";
  // The lowercase "menu" is still left out, which shows that the Menu check ignores case.
  named.entry(0, 2).command = "menu";  // a Menu entry is left out
  // The ids follow mouse key × 10 + shift state: entry(1, 2) gives 21 and entry(2, 3) gives 32.
  EXPECT_EQ(shown(buttonMenu(named, true, true)),
            QStringList({"1 Configure Button...\tCtrl-Left", "-", "10 Edit\tLeft",
                         "21 Shifted\tShift-Right", "32 Alt middle\tAlt-Middle"}));
  EXPECT_EQ(shown(buttonMenu(named, false, false)),
            QStringList({"10 Edit", "21 Shifted", "32 Alt middle"}));
}

TEST(MenuModels, MainMoveAndSectionsMenus) {
  const std::vector<MenuItem> main = mainMenu();
  ASSERT_EQ(main.size(), 21u);
  for (const MenuItem& m : main) {
    EXPECT_EQ(m.hidden, m.id == 7 || m.id == 13 || m.id == 15 || m.id == 16) << m.id;
  }
  // main[5] is item 6, because ids equal the index plus one.
  EXPECT_EQ(main[5].caption, "Load Ini File:...");
  EXPECT_EQ(commandOfCaption(main[5].caption), "Load Ini File:");
  EXPECT_EQ(commandOfCaption(main[9].caption), "Command Line");
  EXPECT_EQ(main[20].shortcut, "Alt+F4");

  const std::vector<MenuItem> move = moveMenu(3);
  ASSERT_EQ(move.size(), 8u);
  for (const MenuItem& m : move) EXPECT_EQ(m.checked, m.id == 3) << m.id;
  EXPECT_EQ(move[5].caption, "Float Vertical");

  EXPECT_EQ(shown(sectionsMenu({"Startup", "Tools"})), QStringList({"1 Startup", "2 Tools"}));
  EXPECT_FALSE(anyShownItem(sectionsMenu({})));
}

TEST(MenuPositions, MenusOpenOnTheSideThatFacesTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QRect button(70, 0, 34, 34);  // client coordinates along a horizontal bar
  const QRect vbutton(0, 70, 34, 34);
  struct Case {
    int location;
    QRect bar;
    QRect button;
    QPoint at;
    bool above, right;
  } cases[] = {
      {LocationTop, {0, 0, 300, 36}, button, {71, 35}, false, false},
      {LocationBottom, {0, 764, 300, 36}, button, {71, 764}, true, false},
      {LocationLeft, {0, 0, 36, 300}, vbutton, {35, 88}, false, false},
      {LocationRight, {964, 0, 36, 300}, vbutton, {963, 88}, false, true},
      {LocationFloatHorizontal, {100, 600, 300, 36}, button, {171, 600}, true, false},
      {LocationFixedHorizontal, {100, 100, 300, 36}, button, {171, 135}, false, false},
      {LocationFloatVertical, {700, 100, 36, 300}, vbutton, {699, 188}, false, true},
      {LocationFixedVertical, {100, 100, 36, 300}, vbutton, {135, 188}, false, false},
  };
  // Worked example for the right bar at (964, 0, 36, 300): the client origin is (965, 1). x is -2,
  // giving 963, and y is 70 + 34 / 2 = 87, giving 88. The menu is right-aligned.
  for (const Case& c : cases) {
    MenuRequest r;
    placeMenu(r, c.location, c.bar, c.button, screen);
    EXPECT_EQ(r.at, c.at) << c.location;
    EXPECT_EQ(r.above, c.above) << c.location;
    EXPECT_EQ(r.rightAligned, c.right) << c.location;
  }
}

}  // namespace
}  // namespace pegrl32

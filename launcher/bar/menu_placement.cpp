/*
 * Computes where a bar's popup opens, as an offset from the client origin one pixel inside the
 * bar's corner, and whether the menu hangs above that point or right-aligns to it. Docked
 * locations fix the side. Vertical free bars choose it by the screen half holding the bar's
 * centre, and horizontal free bars choose it by the vertical half.
 */
#include "launcher/bar/menu_placement.h"

#include "launcher/bar/bar_geometry.h"

namespace pegrl32 {

void placeMenu(MenuRequest& request, int location, QRect bar, QRect button, QRect screen) {
  const QPoint client = bar.topLeft() + QPoint(1, 1);
  const QPoint middle = bar.center();
  const bool lowerHalf = middle.y() > screen.top() + screen.height() / 2;
  const bool rightHalf = middle.x() > screen.left() + screen.width() / 2;
  request.above = false;
  request.rightAligned = false;
  int x = 0, y = 0;
  // Places the point on the bar's last row: a top bar of height 36 gives 1 + 34 = 35.
  const int below = bar.height() - 2;
  const int beside = bar.width() - 2;
  switch (location) {
    case LocationTop:
      x = button.left();
      y = below;
      break;
    case LocationBottom:
      x = button.left();
      // Places the point on the bar's first row, for example 764 for a bottom bar at 764.
      y = -1;
      request.above = true;
      break;
    case LocationLeft:
      x = beside;
      y = button.top() + button.height() / 2;
      break;
    case LocationRight:
      x = -2;
      y = button.top() + button.height() / 2;
      request.rightAligned = true;
      break;
    case LocationFloatVertical:
    case LocationFixedVertical:
      y = button.top() + button.height() / 2;
      request.rightAligned = rightHalf;
      x = rightHalf ? -2 : beside;
      break;
    default:  // horizontal floating or fixed
      x = button.left();
      request.above = lowerHalf;
      y = lowerHalf ? -1 : below;
      break;
  }
  request.at = client + QPoint(x, y);
}

}  // namespace pegrl32

#pragma once
// Where a bar's popup menu opens: beside the button it belongs to, on the
// side of the bar that faces the screen. A menu above the bar is placed by
// its real height, so its bottom edge meets the bar.

#include <QRect>

#include "launcher/platform/prompts.h"

namespace pegrl32 {

// bar: the bar's window on the screen; button: the button's rectangle in
// the bar's client coordinates (inside its one-pixel border); screen: the
// bar's screen. Fills request's position and alignment.
void placeMenu(MenuRequest& request, int location, QRect bar, QRect button, QRect screen);

}  // namespace pegrl32

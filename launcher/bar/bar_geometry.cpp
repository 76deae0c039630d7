#include "launcher/bar/bar_geometry.h"

#include <algorithm>
#include <cstdint>

namespace pegrl32 {

int BarPlacement::stripEnd() const {
  return isHorizontal(location) ? strip.x() + strip.width() : strip.y() + strip.height();
}

BarPlacement placeBar(const PlacementInput& in) {
  BarPlacement p;
  p.location = in.location >= 1 && in.location <= 8 ? in.location : LocationTop;
  p.justification = in.justification >= 1 && in.justification <= 3 ? in.justification : 1;
  const bool horizontal = isHorizontal(p.location);
  const int bw = in.metrics.width;
  const int bh = in.metrics.height;
  const int sp = in.metrics.spacing;

  // The move strip covers the border line at the bar's start; parked just
  // outside the bar when hidden, so that its end is where the bar starts.
  if (p.location == LocationFloatVertical) {
    p.stripShown = true;
    p.strip = QRect(-1, -1, bw + 2, bh / 4);
  } else if (p.location == LocationFloatHorizontal) {
    p.stripShown = true;
    p.strip = QRect(-1, -1, bw / 4, bh + 2);
  } else {
    p.strip = horizontal ? QRect(-bw, 0, bw, bh) : QRect(0, -bh, bw, bh);
  }

  // The scroller follows the command button; hidden, it takes the command
  // button's place so that the buttons follow the command button directly.
  p.scrollerShown = in.displayed < in.numButtons;
  const int along = p.stripEnd() + (p.scrollerShown ? bw + sp : 0);
  p.scroller = horizontal ? QRect(along, 0, bw, bh) : QRect(0, along, bw, bh);

  int width, height;
  if (horizontal) {
    height = bh + 2;
    width = p.scroller.x() + p.scroller.width() + (bw + sp) * in.displayed + 2;
  } else {
    width = bw + 2;
    height = p.scroller.y() + p.scroller.height() + (bh + sp) * in.displayed + 2;
  }

  const QRect& wa = in.workArea;
  int x = 0, y = 0;
  if (!isDocked(p.location)) {
    x = in.floatX;
    y = in.floatY;
    if (x < wa.left() || x > wa.left() + wa.width()) x = wa.left() + bw;
    if (y < wa.top() || y > wa.top() + wa.height()) y = wa.top() + bh;
  } else if (!horizontal) {
    x = p.location == LocationRight ? wa.left() + wa.width() - width : wa.left();
    switch (p.justification) {
      case 1:
        y = wa.top();
        break;
      case 2:
        y = wa.top() + wa.height() - height;
        break;
      default:
        y = in.screen.top() + (in.screen.height() - height) / 2;
        break;
    }
  } else {
    y = p.location == LocationBottom ? wa.top() + wa.height() - height : wa.top();
    switch (p.justification) {
      case 1:
        x = wa.left();
        break;
      case 2:
        x = wa.left() + wa.width() - width;
        break;
      default:
        x = in.screen.left() + (in.screen.width() - width) / 2;
        break;
    }
  }
  p.window = QRect(x, y, width, height);
  return p;
}

int storedFloatCoordinate(int pos, int screenExtent) {
  return pos < 0 || pos > screenExtent ? 0 : pos;
}

int scrollTarget(BuiltinCommand units, int n, int firstShown, int displayed, int numButtons) {
  // 64 bits: a typed n times the page size must not overflow.
  const std::int64_t n64 = n;
  std::int64_t f;
  switch (units) {
    case BuiltinCommand::ScrollTo:
      f = n64;
      break;
    case BuiltinCommand::ScrollBy:
      f = firstShown + n64;
      break;
    case BuiltinCommand::PageBy:
      f = firstShown + n64 * displayed;
      break;
    case BuiltinCommand::PageTo:
      f = (n64 - 1) * displayed + 1;
      break;
    default:
      return firstShown;
  }
  // The upper bound first: with more buttons shown than exist it is below
  // 1, and the lower bound must win.
  f = std::min<std::int64_t>(f, std::max(1, numButtons - displayed + 1));
  return static_cast<int>(std::max<std::int64_t>(f, 1));
}

int titleBarButtonSize(int captionHeight) { return std::clamp(captionHeight - 5, 12, 64); }

}  // namespace pegrl32

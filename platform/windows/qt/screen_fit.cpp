#include "platform/windows/qt/screen_fit.h"

#include <algorithm>
#include <limits>

namespace windows::qt {
namespace {

long long DistanceSquared(const QPoint& p, const QRect& r) {
  const long long dx =
      p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  const long long dy =
      p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

}  // namespace

QRect FitOnScreens(const QRect& frame, const std::vector<QRect>& areas, int title_height) {
  if (areas.empty()) return frame;
  const int title = std::max(1, title_height);
  const QRect title_bar(frame.left(), frame.top(), frame.width(), std::min(title, frame.height()));
  // Enough of the title bar to take hold of: its left end.
  const QRect grip(frame.left(), frame.top(), std::min(frame.width(), 2 * title),
                   std::min(title, frame.height()));
  // A title bar already on a screen keeps its place; otherwise the screen
  // nearest to its middle takes the window.
  const QRect* home = nullptr;
  for (const QRect& a : areas) {
    if (a.contains(grip)) {
      home = &a;
      break;
    }
  }
  QRect out = frame;
  if (home) {
    // Only too large a window changes: it keeps its place and shrinks.
    out.setWidth(std::min(out.width(), home->width()));
    out.setHeight(std::min(out.height(), home->height()));
    return out;
  }
  long long best = std::numeric_limits<long long>::max();
  for (const QRect& a : areas) {
    const long long d = DistanceSquared(title_bar.center(), a);
    if (d < best) {
      best = d;
      home = &a;
    }
  }
  out.setWidth(std::min(out.width(), home->width()));
  out.setHeight(std::min(out.height(), home->height()));
  const int x = std::clamp(out.left(), home->left(), home->left() + home->width() - out.width());
  const int y = std::clamp(out.top(), home->top(), home->top() + home->height() - out.height());
  out.moveTo(x, y);
  return out;
}

}  // namespace windows::qt

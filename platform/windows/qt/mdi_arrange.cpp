/*
 * Places MDI children by hand: iconized ones in rows along the bottom of the viewport, the others
 * as an overlapping cascade from the top-left corner. Each function walks the area's children once
 * and skips hidden ones. ArrangeIcons keeps each child's size. Cascade shrinks each child to the
 * space left from its place, but never below its smallest size.
 */
#include "platform/windows/qt/mdi_arrange.h"

#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace windows::qt {

void ArrangeIcons(QMdiArea* area) {
  const QSize space = area->viewport()->size();
  int x = 0;
  int y = space.height();
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized() || !sub->isVisible()) continue;
    const QSize s = sub->size();
    // A row wraps only after its first icon, so an icon wider than the area still gets a place at
    // x 0.
    if (x > 0 && x + s.width() > space.width()) {
      x = 0;
      y -= s.height();
    }
    // `y` is the bottom of the current row; the icon's top is one height above it.
    sub->move(x, y - s.height());
    x += s.width();
  }
}

void Cascade(QMdiArea* area) {
  const QSize space = area->viewport()->size();
  int offset = 0;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isMinimized() || !sub->isVisible()) continue;
    if (sub->isMaximized()) sub->showNormal();
    // The larger of the hinted and the set minimum, in each dimension.
    const QSize smallest = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    if (offset > 0 && (space.width() - offset < smallest.width() ||
                       space.height() - offset < smallest.height())) {
      offset = 0;
    }
    QSize size = sub->size();
    size.setWidth(std::max(std::min(size.width(), space.width() - offset), smallest.width()));
    size.setHeight(std::max(std::min(size.height(), space.height() - offset), smallest.height()));
    sub->setGeometry(QRect(QPoint(offset, offset), size));
    // The step is the title bar's height, at least 1 pixel, so the offset always grows.
    const int title = std::max(sub->contentsMargins().top(),
                               sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    offset += std::max(title, 1);
  }
}

}  // namespace windows::qt

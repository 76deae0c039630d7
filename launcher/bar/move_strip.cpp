/*
 * A press on the strip hides the bar's tooltips and updates its active indicators. A left press
 * also starts a window-manager drag, which only happens once the bar has a native window handle.
 */
#include "launcher/bar/move_strip.h"

#include <QMouseEvent>
#include <QWindow>

#include "launcher/bar/bar_window.h"

namespace pegrl32 {

MoveStrip::MoveStrip(Bar* bar) : QWidget(bar), bar_(bar) {
  setObjectName(QStringLiteral("lblMoveForm"));
  setAutoFillBackground(true);
}

void MoveStrip::mousePressEvent(QMouseEvent* event) {
  bar_->hideToolTips();
  bar_->changeActiveIndicators(true, false);
  if (event->button() == Qt::LeftButton && bar_->windowHandle() != nullptr) {
    bar_->windowHandle()->startSystemMove();
  }
}

}  // namespace pegrl32

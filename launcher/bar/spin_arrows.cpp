/*
 * Draws and lays out a pair of arrow buttons that together form a spin control. An internal
 * ArrowButton paints its own bevelled face and a filled triangle, and swaps the light and shade
 * colours while it is held down. SpinArrows owns two of these buttons and splits its own area
 * between them in halves. It forwards each press, auto-repeats included, as an up or down signal
 * carrying the keyboard modifiers of that moment. Orientation, repeat timing, colours and bevel
 * width are pushed from SpinArrows into both buttons whenever they change, so each button keeps
 * its own copy.
 */
#include "launcher/bar/spin_arrows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>

namespace pegrl32 {
namespace {

// One arrow button; it points left, right, up or down.
class ArrowButton : public QAbstractButton {
 public:
  // Auto-repeat makes a held button keep emitting pressed. NoFocus means a click never pulls
  // keyboard focus away from another widget.
  ArrowButton(Qt::ArrowType arrow, QWidget* parent) : QAbstractButton(parent), arrow_(arrow) {
    setAutoRepeat(true);
    setFocusPolicy(Qt::NoFocus);
  }
  void setArrow(Qt::ArrowType arrow) {
    arrow_ = arrow;
    update();
  }
  void setLook(QColor shade, QColor back, QColor light, QColor fore, int bevel) {
    shade_ = shade;
    back_ = back;
    light_ = light;
    fore_ = fore;
    bevel_ = bevel;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // w and h are the last pixel coordinates, so lines drawn to w - d and h - d stay inside the
    // widget.
    const int w = width() - 1;
    const int h = height() - 1;
    p.fillRect(rect(), back_);
    const bool down = isDown();
    // Each pass d draws one ring, one pixel further in. The top and left edges stop one pixel
    // short, so the bottom-right pass owns the corners. Swapping the pens while down makes the
    // face look sunken. A bevel_ of 0 draws no ring.
    for (int d = 0; d < bevel_; ++d) {
      p.setPen(down ? shade_ : light_);
      p.drawLine(d, d, w - d - 1, d);
      p.drawLine(d, d, d, h - d - 1);
      p.setPen(down ? light_ : shade_);
      p.drawLine(w - d, h - d, d, h - d);
      p.drawLine(w - d, h - d, w - d, d);
    }
    // A solid triangle, a third of the smaller side.
    const int side = std::max(3, std::min(width(), height()) / 3);
    // While pressed, the triangle moves one pixel down and right, in step with the sunken bevel.
    const QPoint c = rect().center() + (down ? QPoint(1, 1) : QPoint());
    // a is the triangle's half-height across its base. For a 30×15 button, side = max(3, 15/3) = 5
    // and a = 5/2 + 1 = 3, so a left arrow runs from x c-1 to c+1 and from y c-3 to c+3.
    const int a = side / 2 + 1;
    QPolygon tri;
    switch (arrow_) {
      case Qt::LeftArrow:
        tri << QPoint(c.x() - a / 2, c.y()) << QPoint(c.x() + a / 2, c.y() - a)
            << QPoint(c.x() + a / 2, c.y() + a);
        break;
      case Qt::RightArrow:
        tri << QPoint(c.x() + a / 2, c.y()) << QPoint(c.x() - a / 2, c.y() - a)
            << QPoint(c.x() - a / 2, c.y() + a);
        break;
      case Qt::UpArrow:
        tri << QPoint(c.x(), c.y() - a / 2) << QPoint(c.x() - a, c.y() + a / 2)
            << QPoint(c.x() + a, c.y() + a / 2);
        break;
      // DownArrow and every other arrow value, NoArrow included, paint pointing down.
      default:
        tri << QPoint(c.x(), c.y() + a / 2) << QPoint(c.x() - a, c.y() - a / 2)
            << QPoint(c.x() + a, c.y() - a / 2);
        break;
    }
    // Pen and brush share fore_, so the outline matches the fill.
    p.setPen(fore_);
    p.setBrush(fore_);
    p.drawPolygon(tri);
  }

 private:
  Qt::ArrowType arrow_;
  // These colours are used until setLook is first called.
  QColor shade_ = Qt::darkGray, back_ = Qt::lightGray, light_ = Qt::white, fore_ = Qt::black;
  int bevel_ = 1;
};

}  // namespace

// The buttons start as left and right to match the default horizontal orientation_. setOrientation
// is needed only to stack them vertically.
SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent),
      up_(new ArrowButton(Qt::LeftArrow, this)),
      down_(new ArrowButton(Qt::RightArrow, this)) {
  // The object names let callers and tests find each button through Qt's name lookup.
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  // Qt's auto-repeat emits pressed again at each repeat, so pressed alone
  // gives every step.
  connect(up_, &QAbstractButton::pressed, this,
          [this] { emit up(QApplication::keyboardModifiers()); });
  connect(down_, &QAbstractButton::pressed, this,
          [this] { emit down(QApplication::keyboardModifiers()); });
  // Applies the default delay_ to both buttons, which both exist by this point.
  setRepeatDelay(delay_);
  setFocusPolicy(Qt::NoFocus);
}

// Relays the buttons at once, because the split changes between side by side and stacked.
void SpinArrows::setOrientation(Qt::Orientation orientation) {
  orientation_ = orientation;
  const bool h = orientation == Qt::Horizontal;
  static_cast<ArrowButton*>(up_)->setArrow(h ? Qt::LeftArrow : Qt::UpArrow);
  static_cast<ArrowButton*>(down_)->setArrow(h ? Qt::RightArrow : Qt::DownArrow);
  layoutArrows();
}

// The repeat interval is half the delay, but never below 25 ms. The default 250 gives a first
// repeat after 250 ms and then one every 125 ms; 40 gives 40 ms, then 25 ms.
void SpinArrows::setRepeatDelay(int ms) {
  delay_ = ms;
  for (QAbstractButton* b : {up_, down_}) {
    b->setAutoRepeatDelay(ms);
    b->setAutoRepeatInterval(std::max(25, ms / 2));
  }
}

// The buttons receive the current bevel_ along with the colours. The colours are also kept here so
// that setBevel can push them again.
void SpinArrows::setColours(QColor shade, QColor back, QColor light, QColor fore) {
  for (QAbstractButton* b : {up_, down_}) {
    static_cast<ArrowButton*>(b)->setLook(shade, back, light, fore, bevel_);
  }
  shade_ = shade;
  back_ = back;
  light_ = light;
  fore_ = fore;
}

// Negative widths become 0, which means no bevel. setColours then hands the new width to both
// buttons.
void SpinArrows::setBevel(int width) {
  bevel_ = std::max(0, width);
  setColours(shade_, back_, light_, fore_);
}

void SpinArrows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutArrows();
}

// The first button gets the rounded-down half and the second gets the rest. An odd width of 35
// therefore splits into 17 and 18.
void SpinArrows::layoutArrows() {
  if (orientation_ == Qt::Horizontal) {
    const int half = width() / 2;
    up_->setGeometry(0, 0, half, height());
    down_->setGeometry(half, 0, width() - half, height());
  } else {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
  }
}

}  // namespace pegrl32

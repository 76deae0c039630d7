/*
 * Draws the program's pictures with QPainter on transparent premultiplied ARGB images: the icon,
 * the drag cursor and the two mouse-key pictures. Shapes are laid out on a 32-unit grid; the icon
 * is scaled to any size, while the cursor and the mouse-key pictures are always 32 × 32.
 * ProgramIconEngine hands QIcon an icon drawn by programIconImage() at each size asked for, and
 * leaves the disabled and selected forms to the widget style.
 */
#include "launcher/bar/artwork.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace pegrl32 {
namespace {

// The program icon drawn at the size asked whenever it is asked for: a
// window keeps its icon for as long as it lives, and a drawing keeps no
// pixels.
class ProgramIconEngine : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const int side = std::min(rect.width(), rect.height());
    // A rect that is not square gets the square of its shorter side, placed at the top-left
    // corner, not centred.
    painter->drawPixmap(rect.topLeft(), pixmap(QSize(side, side), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    // An empty or negative size gives a null pixmap rather than a zero-sized image.
    if (side <= 0) return {};
    const QPixmap normal = QPixmap::fromImage(programIconImage(side));
    // QApplication::style() exists only in a widgets application; under a plain QGuiApplication
    // every mode gets the normal picture.
    const bool styled = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (mode == QIcon::Normal || mode == QIcon::Active || !styled) return normal;
    // Disabled and selected forms as the style makes them of any picture.
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, normal, &option);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    // Only a hint to QIcon: pixmap() draws any other size as well.
    return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
  }

  // The engine holds no state, so a fresh one is a full copy.
  QIconEngine* clone() const override { return new ProgramIconEngine; }
  QString key() const override { return QStringLiteral("pegrl32-program"); }
};

}  // namespace

QImage programIconImage(int size, bool active) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are in 32 units; at size 16 the scale is 0.5, so the tile (1, 1, 30, 30)
  // covers (0.5, 0.5, 15, 15).
  p.scale(size / 32.0, size / 32.0);

  const QColor tile = active ? QColor(0x2f, 0x6f, 0xb5) : QColor(0x8a, 0x8a, 0x8a);
  const QColor tower = active ? QColor(0xf4, 0xf1, 0xe8) : QColor(0xd8, 0xd8, 0xd8);
  const QColor step = active ? QColor(0xf0, 0xb4, 0x29) : QColor(0xb0, 0xb0, 0xb0);

  // Tile and step are filled without an outline; only the rook gets a pen.
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);

  // The step the rook stands on.
  p.setBrush(step);
  p.drawRect(QRectF(5, 24, 22, 4));

  // The rook: battlements, body, base.
  QPainterPath rook;
  rook.moveTo(9, 6);
  rook.lineTo(12, 6);
  rook.lineTo(12, 9);
  rook.lineTo(14.5, 9);
  rook.lineTo(14.5, 6);
  rook.lineTo(17.5, 6);
  rook.lineTo(17.5, 9);
  rook.lineTo(20, 9);
  rook.lineTo(20, 6);
  rook.lineTo(23, 6);
  rook.lineTo(23, 12);
  rook.lineTo(20.5, 14);
  rook.lineTo(21, 20);
  rook.lineTo(24, 22);
  rook.lineTo(24, 24);
  rook.lineTo(8, 24);
  rook.lineTo(8, 22);
  rook.lineTo(11, 20);
  rook.lineTo(11.5, 14);
  rook.lineTo(9, 12);
  rook.closeSubpath();
  p.setBrush(tower);
  p.setPen(QPen(active ? QColor(0x14, 0x2d, 0x4c) : QColor(0x55, 0x55, 0x55), 1.0));
  // Drawn after the step, the rook's base edge at y 24 lies over the step's top edge.
  p.drawPath(rook);
  return image;
}

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

QCursor dragCursor() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The arrow, tip at (1, 1).
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 17);
  arrow.lineTo(5, 13);
  arrow.lineTo(8, 20);
  arrow.lineTo(10.5, 19);
  arrow.lineTo(7.5, 12);
  arrow.lineTo(13, 12);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  // The button it carries.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect button(14, 16, 14, 14);
  p.fillRect(button, QColor(0xd4, 0xd0, 0xc8));
  p.setPen(Qt::white);
  p.drawLine(button.topLeft(), button.topRight());
  p.drawLine(button.topLeft(), button.bottomLeft());
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawLine(button.bottomLeft(), button.bottomRight());
  p.drawLine(button.topRight(), button.bottomRight());
  p.end();
  // The hotspot (1, 1) is the arrow's tip.
  return QCursor(QPixmap::fromImage(image), 1, 1);
}

QImage mouseKeyImage(int which) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline(0x30, 0x30, 0x30);
  const QColor body(0xe8, 0xe6, 0xe0);
  const QColor key(0x2f, 0x6f, 0xb5);
  p.setPen(QPen(outline, 1.2));
  // Any value other than 0 draws the Shift key.
  if (which == 0) {
    // The cable, then the body with its left button lit.
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(16, 5);
    cable.cubicTo(16, 2, 22, 3, 24, 1);
    p.drawPath(cable);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(7.5, 5.5, 17, 25), 8, 8);
    QPainterPath left;
    left.moveTo(16, 5.5);
    left.lineTo(16, 15);
    left.lineTo(7.5, 15);
    left.lineTo(7.5, 13.5);
    // Sweeping −90° from 180° runs clockwise on the ellipse centred at (16, 13.5), from (7.5,
    // 13.5) up to its top at (16, 5.5), where closeSubpath() meets the start.
    left.arcTo(QRectF(7.5, 5.5, 17, 16), 180, -90);
    left.closeSubpath();
    p.setBrush(key);
    p.drawPath(left);
    // This line parts the right button from the rest of the body.
    p.drawLine(QPointF(16, 15), QPointF(24.5, 15));
  } else {
    // A key cap seen from above, the Shift arrow on its face.
    p.setBrush(QColor(0xb8, 0xb4, 0xac));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 24), 4, 4);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5.5, 6.5, 21, 17), 3, 3);
    QPainterPath arrow;
    arrow.moveTo(16, 8.5);
    arrow.lineTo(23, 15.5);
    arrow.lineTo(19, 15.5);
    arrow.lineTo(19, 21);
    arrow.lineTo(13, 21);
    arrow.lineTo(13, 15.5);
    arrow.lineTo(9, 15.5);
    arrow.closeSubpath();
    p.setBrush(key);
    p.drawPath(arrow);
  }
  return image;
}

}  // namespace pegrl32

/*
 * Draws the program's icons and pictures with QPainter into pixmaps, so none of them needs an
 * image file. PictureFor turns a trimmed, upper-cased name into a call to one drawing function
 * and, when no drawn name matches, loads the trimmed name as a file path. IconFor builds icons of
 * several sizes for the two window icons and otherwise wraps what PictureFor returns. Each icon
 * function scales its coordinates by the size it is given, so one function serves 16, 32 and 48
 * pixels.
 */
#include "platform/windows/qt/assets.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace windows::qt {
namespace {

// The pixmap starts fully transparent, so whatever a drawing leaves untouched shows the background
// behind the icon.
QPixmap Canvas(int w, int h) {
  QPixmap p(w, h);
  p.fill(Qt::transparent);
  return p;
}

// A globe with a bookmark ribbon: the program's icon.
QPixmap DrawSitlogIcon(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // All coordinates are fractions of the size: at 32 pixels the globe's outer circle runs from
  // 1.92 to 27.52 (0.06 and 0.06 + 0.8 of 32).
  const double s = size;
  QRadialGradient sea(s * 0.4, s * 0.35, s * 0.6);
  sea.setColorAt(0, QColor(120, 190, 255));
  sea.setColorAt(1, QColor(20, 80, 170));
  g.setBrush(sea);
  g.setPen(QPen(QColor(10, 40, 100), s / 24));
  g.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.8, s * 0.8));
  g.setPen(QPen(QColor(230, 240, 255), s / 32));
  g.setBrush(Qt::NoBrush);
  // The inner ellipse is half the globe's width and shares its centre (0.26 + 0.2 = 0.46 = 0.06 +
  // 0.4), so it draws a meridian; the line below is the equator at that same height.
  g.drawEllipse(QRectF(s * 0.26, s * 0.06, s * 0.4, s * 0.8));
  g.drawLine(QPointF(s * 0.06, s * 0.46), QPointF(s * 0.86, s * 0.46));
  QPolygonF ribbon;
  // The ribbon is drawn last so that it lies over the globe's lower right; its notch is the point
  // at (0.78, 0.82), which is above both lower corners.
  ribbon << QPointF(s * 0.62, s * 0.4) << QPointF(s * 0.94, s * 0.4) << QPointF(s * 0.94, s * 0.96)
         << QPointF(s * 0.78, s * 0.82) << QPointF(s * 0.62, s * 0.96);
  g.setPen(QPen(QColor(120, 0, 0), s / 32));
  g.setBrush(QColor(210, 30, 30));
  g.drawPolygon(ribbon);
  return p;
}

// A stepped pyramid: the form windows' icon.
QPixmap DrawPyramidIcon(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  const QColor steps[] = {QColor(200, 150, 60), QColor(220, 175, 80), QColor(240, 200, 110)};
  // Step i is 0.9 - 0.28 i of the size wide and sits 0.26 i higher, and (s - w) / 2 centres it; at
  // 32 pixels the widths are 28.8, 19.84 and 10.88. Each step is 0.26 high, so the steps touch
  // exactly.
  for (int i = 0; i < 3; ++i) {
    const double w = s * (0.9 - i * 0.28);
    const double h = s * 0.26;
    g.setPen(QPen(QColor(110, 70, 20), s / 32));
    g.setBrush(steps[i]);
    g.drawRect(QRectF((s - w) / 2, s * (0.7 - i * 0.26), w, h));
  }
  return p;
}

// The logo: the globe beside the name on a soft band.
QPixmap DrawLogo() {
  // The logo has a fixed 160 by 120 size. The 80-pixel globe is centred at x 40 ((160 - 80) / 2)
  // and ends at y 84, and the name sits in the 28-pixel band from y 88.
  QPixmap p(160, 120);
  p.fill(QColor(250, 250, 240));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, 120);
  band.setColorAt(0, QColor(210, 230, 250));
  band.setColorAt(1, QColor(250, 250, 240));
  g.fillRect(p.rect(), band);
  g.drawPixmap(40, 4, DrawSitlogIcon(80));
  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(20);
  g.setFont(f);
  g.setPen(QColor(20, 60, 130));
  g.drawText(QRect(0, 88, 160, 28), Qt::AlignCenter, QStringLiteral("Siteloft"));
  return p;
}

// There is no antialiasing and the pen is 1 pixel. The paper is drawn first, then the grey body,
// then the sheet coming out, so each part covers the edge of the one before.
QPixmap DrawPrinter(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  const double s = size;
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(s * 0.25, s * 0.1, s * 0.5, s * 0.35));
  g.setBrush(QColor(150, 150, 150));
  g.drawRect(QRectF(s * 0.1, s * 0.4, s * 0.8, s * 0.35));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(s * 0.25, s * 0.65, s * 0.5, s * 0.25));
  return p;
}

QPixmap DrawExit(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  // Round caps soften the ends of the two crossing strokes; at 16 pixels the pen is 2 pixels wide
  // (16 / 8).
  g.setPen(QPen(QColor(180, 0, 0), s / 8, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
  g.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
  return p;
}

QPixmap DrawZoom(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  g.setPen(QPen(Qt::black, s / 12));
  g.setBrush(QColor(220, 240, 255));
  // The lens is centred at 0.37 of the size with radius 0.25, so the handle starts near its rim,
  // at 0.56, and runs out to the corner.
  g.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.5, s * 0.5));
  g.setPen(QPen(Qt::black, s / 7, Qt::SolidLine, Qt::RoundCap));
  g.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.88, s * 0.88));
  return p;
}

// An open folder: the button that chooses a file.
QPixmap DrawOpenFolder(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  g.setPen(QPen(QColor(120, 90, 10), s / 16));
  g.setBrush(QColor(230, 190, 80));
  // The back of the folder has a tab: its top edge steps down from 0.2 to 0.3 between x 0.4 and
  // 0.48. The lighter front is then drawn over it as a slanted flap.
  QPolygonF back;
  back << QPointF(s * 0.06, s * 0.2) << QPointF(s * 0.4, s * 0.2) << QPointF(s * 0.48, s * 0.3)
       << QPointF(s * 0.82, s * 0.3) << QPointF(s * 0.82, s * 0.86) << QPointF(s * 0.06, s * 0.86);
  g.drawPolygon(back);
  g.setBrush(QColor(250, 215, 110));
  QPolygonF front;
  front << QPointF(s * 0.2, s * 0.46) << QPointF(s * 0.98, s * 0.46) << QPointF(s * 0.82, s * 0.86)
        << QPointF(s * 0.06, s * 0.86);
  g.drawPolygon(front);
  return p;
}

// A green check mark: OK.
QPixmap DrawOk(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  g.setPen(QPen(QColor(0, 140, 40), s / 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPolygonF mark;
  mark << QPointF(s * 0.15, s * 0.55) << QPointF(s * 0.4, s * 0.8) << QPointF(s * 0.85, s * 0.2);
  g.drawPolyline(mark);
  return p;
}

// A red ring with a bar: Cancel.
QPixmap DrawCancel(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  g.setPen(QPen(QColor(190, 20, 20), s / 8));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72));
  g.drawLine(QPointF(s * 0.28, s * 0.72), QPointF(s * 0.72, s * 0.28));
  return p;
}

// A question mark in a blue disc: Help.
QPixmap DrawHelp(int size) {
  QPixmap p = Canvas(size, size);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(30, 90, 200));
  g.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  QFont f = g.font();
  f.setBold(true);
  // The question mark scales with the icon: 11 pixels at size 16 (0.7 × 16 = 11.2, truncated by
  // the cast).
  f.setPixelSize(static_cast<int>(s * 0.7));
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
  return p;
}

}  // namespace

QPixmap PictureFor(const std::string& name) {
  // Trimming and upper-casing make " print.ico " and "PRINT.ICO" the same key. The drawn names are
  // tested before any file, so a file with one of these names is never loaded from disk.
  const QString key = QString::fromStdString(name).trimmed().toUpper();
  // An empty or all-blank name gives a null pixmap without touching the file system.
  if (key.isEmpty()) return {};
  if (key == QLatin1String("SITLOG01.GIF")) return DrawLogo();
  if (key == QLatin1String("SITLOG.ICO")) return DrawSitlogIcon(32);
  if (key == QLatin1String("WINPYR.ICO")) return DrawPyramidIcon(32);
  // Tool-bar names are accepted with or without the ".ICO" ending. OPEN, OK, CANCEL and HELP are
  // accepted only without it.
  if (key == QLatin1String("PRINT.ICO") || key == QLatin1String("PRINT")) return DrawPrinter(16);
  if (key == QLatin1String("EXIT.ICO") || key == QLatin1String("EXIT")) return DrawExit(16);
  if (key == QLatin1String("ZOOM.ICO") || key == QLatin1String("ZOOM")) return DrawZoom(16);
  if (key == QLatin1String("OPEN")) return DrawOpenFolder(16);
  if (key == QLatin1String("OK")) return DrawOk(16);
  if (key == QLatin1String("CANCEL")) return DrawCancel(16);
  if (key == QLatin1String("HELP")) return DrawHelp(16);
  // The path keeps its case, because only the comparisons above ignore case. QPixmap(path) is null
  // when the file is not a readable image, so the caller sees it the same way as a missing file.
  const QString path = QString::fromStdString(name).trimmed();
  if (QFileInfo::exists(path)) return QPixmap(path);
  return {};
}

QIcon IconFor(const std::string& name) {
  const QString key = QString::fromStdString(name).trimmed().toUpper();
  // Each window icon holds 16, 32 and 48 pixel drawings, so the platform can pick the drawing
  // nearest the size it shows instead of scaling one.
  if (key == QLatin1String("SITLOG.ICO")) {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(DrawSitlogIcon(size));
    return icon;
  }
  if (key == QLatin1String("WINPYR.ICO")) {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(DrawPyramidIcon(size));
    return icon;
  }
  // Every other name goes through PictureFor, so files and tool-bar pictures work as icons too. A
  // null pixmap gives an empty QIcon, which Apply reads for a tool button as a sign to show its
  // text instead.
  const QPixmap p = PictureFor(name);
  return p.isNull() ? QIcon() : QIcon(p);
}

}  // namespace windows::qt

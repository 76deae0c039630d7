/*
 * Draws a Windows metafile into a QImage. renderWmf checks the header, makes a transparent
 * premultiplied ARGB image with a QPainter on it, and hands a PainterCanvas to playWmf. The player
 * then calls draw once for each shape, passing the device state in force at that moment. Each draw
 * call sets the painter up again from that state: the transform from the window onto the image,
 * the clip, pen, brush and background. Apart from render hints, no painter state carries from one
 * shape to the next. Text is drawn with the transform reset, so its glyphs stay upright in image
 * pixels.
 */
#include "launcher/bar/wmf_painter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "launcher/bar/wmf_records.h"

namespace pegrl32 {
namespace {

// The low byte is red, the next is green and the third is blue, and the top byte is dropped, so
// 0x00FF0000 gives pure blue.
QColor colourOf(std::uint32_t colourRef) {
  return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                static_cast<int>((colourRef >> 16) & 0xFF));
}

// Records may give the corners in either order, so they are swapped into a rectangle of
// non-negative width and height.
QRectF rectOf(const WmfRect& r) {
  return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)).normalized();
}

QPointF pointOf(const WmfPoint& p) { return QPointF(p.x, p.y); }

// The player's bytes are already a whole BMP file, so Qt's BMP reader decodes them; the result is
// a null image when it cannot.
QImage bmpImage(const std::vector<std::uint8_t>& bmp) {
  return QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
}

// Text of the ANSI character sets: Latin-1 but for the printable
// characters that code page 1252 keeps at 0x80 to 0x9F.
QString ansiText(const std::string& bytes) {
  static constexpr char16_t k1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    // Only bytes 0x80 to 0x9F are looked up, at index u - 0x80; every other byte keeps its own
    // code point, so 0x41 stays 'A'.
    text.append(u >= 0x80 && u < 0xA0 ? QChar(k1252[u - 0x80]) : QChar(u));
  }
  return text;
}

class PainterCanvas : public WmfCanvas {
 public:
  PainterCanvas(QPainter& painter, QRectF target) : p_(painter), target_(target) {}

  void draw(const WmfDc& dc, const WmfShape& s) override {
    // Shifts by the window origin, scales the window extent onto the target, then moves to the
    // target's corner. With origin (0,100), extent (100,-100) and a 50×50 target, y=0 maps to
    // (0-100)×-0.5 = 50 (the bottom) and y=100 maps to 0, so a negative extent turns the picture
    // over.
    const QTransform window =
        QTransform::fromTranslate(-dc.windowOrg.x, -dc.windowOrg.y) *
        QTransform::fromScale(target_.width() / dc.windowExt.x, target_.height() / dc.windowExt.y) *
        QTransform::fromTranslate(target_.left(), target_.top());
    p_.setTransform(window);
    // The clip is given in window units and set after the transform, so the painter maps it with
    // the shapes.
    if (dc.clip) {
      p_.setClipRect(rectOf(*dc.clip));
    } else {
      p_.setClipping(false);
    }
    p_.setPen(penOf(dc.pen));
    p_.setBrush(brushOf(dc.brush));
    p_.setBackground(colourOf(dc.backColour));
    p_.setBackgroundMode(dc.opaqueBack ? Qt::OpaqueMode : Qt::TransparentMode);
    switch (s.kind) {
      case WmfShape::Polyline:
        p_.drawPolyline(polygon(s.points, 0, s.points.size()));
        break;
      case WmfShape::Polygons: {
        QPainterPath path;
        path.setFillRule(dc.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
        std::size_t at = 0;
        // The counts split the points into consecutive rings: counts {4,4} take points 0–3, then
        // 4–7. Under odd-even fill an inner ring becomes a hole. The player reads exactly the sum
        // of the counts as points.
        for (const std::uint16_t count : s.counts) {
          path.addPolygon(polygon(s.points, at, count));
          path.closeSubpath();
          at += count;
        }
        p_.drawPath(path);
        break;
      }
      case WmfShape::Rectangle:
        p_.drawRect(rectOf(s.rect));
        break;
      case WmfShape::RoundRect:
        // The record's corner is the full width and height of the corner ellipse, while Qt takes
        // radii, so a corner of (20,10) gives radii 10 and 5.
        p_.drawRoundedRect(rectOf(s.rect), std::abs(s.corner.x) / 2.0, std::abs(s.corner.y) / 2.0);
        break;
      case WmfShape::Ellipse:
        p_.drawEllipse(rectOf(s.rect));
        break;
      case WmfShape::Arc:
      case WmfShape::Pie:
      case WmfShape::Chord:
        arc(s);
        break;
      case WmfShape::Text:
        text(dc, s, window);
        break;
      case WmfShape::Bitmap: {
        const QImage image = bmpImage(s.bitmap);
        // The source is cut to the image's bounds; an unreadable image or a source wholly outside
        // it draws nothing.
        const QRectF source = rectOf(s.source).intersected(QRectF(image.rect()));
        if (image.isNull() || source.isEmpty()) break;
        // Enlarged pixels stay square blocks, as the system stretches
        // them; a reduced bitmap is smoothed.
        const QRectF device = window.mapRect(rectOf(s.rect));
        // Smoothing is used only when the device size is smaller than the source in some
        // direction: a 2×2 source drawn over 50×50 pixels keeps hard pixel edges.
        p_.setRenderHint(QPainter::SmoothPixmapTransform,
                         device.width() < source.width() || device.height() < source.height());
        p_.drawImage(rectOf(s.rect), image, source);
        break;
      }
      case WmfShape::FillRect:
        // PatBlt and SetPixel fills arrive with their colour already set as the state's brush, so
        // the current brush is the fill.
        p_.fillRect(rectOf(s.rect), p_.brush());
        break;
    }
  }

 private:
  static QPolygonF polygon(const std::vector<WmfPoint>& points, std::size_t from,
                           std::size_t count) {
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(count));
    // REQUIRES: from + count <= points.size().
    for (std::size_t i = from; i < from + count; ++i) out << pointOf(points[i]);
    return out;
  }

  static QPen penOf(const WmfPen& pen) {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                               Qt::SolidLine};
    // Width 0 is one pixel wide at any scale, as Qt's width 0 is.
    QPen out(colourOf(pen.colour), pen.width);
    // The player turns any style above InsideFrame into Solid before a pen gets here.
    out.setStyle(kStyles[pen.style]);
    return out;
  }

  static QBrush brushOf(const WmfBrush& brush) {
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
    switch (brush.style) {
      case WmfBrush::None:
        return Qt::NoBrush;
      case WmfBrush::Hatched:
        // The hatch index is clamped again, so the table lookup stays within its six entries.
        return QBrush(colourOf(brush.colour), kHatches[std::clamp(brush.hatch, 0, 5)]);
      case WmfBrush::Pattern:
        // A pattern that is missing or does not decode falls through to a solid brush of the
        // brush's colour.
        if (brush.pattern) {
          const QImage pattern = bmpImage(*brush.pattern);
          if (!pattern.isNull()) return QBrush(pattern);
        }
        break;
      case WmfBrush::Solid:
        break;
    }
    return QBrush(colourOf(brush.colour));
  }

  // The angle of p seen from the rectangle's centre, in degrees counter-
  // clockwise as drawn.
  static double angleOf(const QRectF& r, const WmfPoint& p) {
    // The y difference is taken centre minus point because window y grows downward as drawn: a
    // point right of the centre gives 0 and a point above it gives 90.
    return std::atan2(r.center().y() - p.y, p.x - r.center().x()) * 180 / std::numbers::pi;
  }

  // Qt counts angles in sixteenths of a degree. The span runs counter-clockwise from start to end
  // and lies in (0, 360]: start 90 and end 0 give -90 + 360 = 270. Equal points give a full turn.
  void arc(const WmfShape& s) {
    const QRectF r = rectOf(s.rect);
    const double start = angleOf(r, s.start);
    double span = angleOf(r, s.end) - start;
    if (span <= 0) span += 360;
    const int a = static_cast<int>(std::lround(start * 16));
    const int b = static_cast<int>(std::lround(span * 16));
    if (s.kind == WmfShape::Arc) p_.drawArc(r, a, b);
    if (s.kind == WmfShape::Pie) p_.drawPie(r, a, b);
    if (s.kind == WmfShape::Chord) p_.drawChord(r, a, b);
  }

  // Text is laid out on the image's pixels, upright, at the font's height
  // as the window scales it.
  void text(const WmfDc& dc, const WmfShape& s, const QTransform& window) {
    // The opaque box is filled in window units before the transform is reset below.
    if (s.textOpaque) p_.fillRect(rectOf(s.rect), colourOf(dc.backColour));
    // The scale is taken from the vertical extent only; abs keeps it positive for windows whose y
    // axis runs upward.
    const double scale = std::abs(target_.height() / dc.windowExt.y);
    const double most = 4 * std::max(target_.width(), target_.height());
    QFont font;
    if (!dc.font.face.empty()) font.setFamily(QString::fromLatin1(dc.font.face));
    // Height 0 gives 12 pixels, and negative and positive heights are treated alike: -30 units in
    // a window 100 units tall drawn into 100 pixels gives 30 pixels. The size is then clamped to
    // between 1 pixel and four times the image's larger side.
    const double height = dc.font.height == 0 ? 12 : std::abs(dc.font.height) * scale;
    font.setPixelSize(static_cast<int>(std::clamp(std::lround(height), 1l, std::lround(most))));
    // Weight 0 keeps the default weight; other values are clamped into Qt's 100 to 900 scale.
    if (dc.font.weight > 0)
      font.setWeight(static_cast<QFont::Weight>(std::clamp(dc.font.weight, 100, 900)));
    font.setItalic(dc.font.italic);
    font.setUnderline(dc.font.underline);
    font.setStrikeOut(dc.font.strikeOut);
    const QString text = ansiText(s.text);
    const QFontMetricsF metrics(font);
    QPointF at(0, 0);
    const int horizontal = dc.textAlign & 6;
    if (horizontal == 6) at.rx() -= metrics.horizontalAdvance(text) / 2;  // centred
    if (horizontal == 2) at.rx() -= metrics.horizontalAdvance(text);      // right
    // Any other vertical value, such as 24, leaves the point on the baseline, where drawText puts
    // it.
    const int vertical = dc.textAlign & 24;
    if (vertical == 0) at.ry() += metrics.ascent();   // top
    if (vertical == 8) at.ry() -= metrics.descent();  // bottom
    p_.save();
    // The transform is dropped so only the anchor point is mapped through the window. Escapement
    // is in tenths of a degree and is negated because Qt turns clockwise on screen, so 900 makes
    // the text run upward.
    p_.resetTransform();
    p_.translate(window.map(pointOf(s.points.front())));
    p_.rotate(-dc.font.escapement / 10.0);
    p_.setFont(font);
    p_.setPen(colourOf(dc.textColour));
    p_.drawText(at, text);
    p_.restore();
  }

  QPainter& p_;
  QRectF target_;
};

}  // namespace

QImage renderWmf(const QByteArray& bytes, QSize size) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const auto length = static_cast<std::size_t>(bytes.size());
  // An empty size or a header that does not parse returns a null image before anything is painted.
  if (size.isEmpty() || !readWmfHeader(data, length)) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                         QPainter::TextAntialiasing);
  PainterCanvas canvas(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  WmfHeader header;
  // header receives the frame as well, including one the player found by a first pass when the
  // file gave none.
  const std::optional<std::size_t> shapes = playWmf(data, length, canvas, &header);
  // The painter must end before the image is handed back.
  painter.end();
  if (!shapes || *shapes == 0 || !header.frame) return {};
  return image;
}

QImage wmfFileImage(const QString& file, QSize size) {
  QFile f(file);
  // The size cap is checked before the file is read into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxWmfFileBytes) return {};
  return renderWmf(f.readAll(), size);
}

}  // namespace pegrl32

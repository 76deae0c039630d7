/*
 * Builds Windows metafiles byte by byte for tests. Each drawing call encodes its parameters as
 * little-endian 16-bit words. It then appends one record to records_: the record's size in words,
 * then its function number. largest_ keeps the size of the largest record. bytes() puts the
 * optional placeable header and the 9-word header in front and the fixed end record behind, so it
 * can be called after any sequence of records.
 */
#include "launcher/testkit/wmf_fixture.h"

#include <QtEndian>

namespace pegrl32::testkit {
namespace {

void add16(QByteArray& b, int v) {
  char w[2];
  // Values are cut to 16 bits, so -1 is written as 0xFFFF.
  qToLittleEndian<quint16>(static_cast<quint16>(v), w);
  b.append(w, 2);
}
void add32(QByteArray& b, quint32 v) {
  char w[4];
  qToLittleEndian<quint32>(v, w);
  b.append(w, 4);
}

QList<int> pointWords(const QList<QPoint>& points) {
  QList<int> words;
  // Each point adds x, then y.
  for (const QPoint& p : points) words << p.x() << p.y();
  return words;
}

}  // namespace

WmfBuilder::WmfBuilder(std::optional<QRect> placeable, int objects)
    : placeable_(placeable), objects_(objects) {}

WmfBuilder& WmfBuilder::record(int function, const QList<int>& words) {
  QByteArray params;
  for (int w : words) add16(params, w);
  return recordBytes(function, params);
}

WmfBuilder& WmfBuilder::recordBytes(int function, const QByteArray& params) {
  QByteArray p = params;
  // Records hold whole words, so an odd byte count is padded with a zero byte.
  if (p.size() % 2 != 0) p.append('\0');
  // Three words cover the 4-byte size and the 2-byte function; two parameter words give 5.
  const int words = 3 + static_cast<int>(p.size() / 2);
  add32(records_, static_cast<quint32>(words));
  add16(records_, function);
  records_.append(p);
  largest_ = std::max(largest_, words);
  return *this;
}

WmfBuilder& WmfBuilder::window(int x, int y, int width, int height) {
  record(0x020B, {y, x});
  return record(0x020C, {height, width});
}

WmfBuilder& WmfBuilder::pen(int slot, int style, int width, QColor c) {
  record(0x02FA, QList<int>{style, width, 0} + colour(c));
  return record(0x012D, {slot});
}

WmfBuilder& WmfBuilder::brush(int slot, int style, QColor c, int hatch) {
  record(0x02FC, QList<int>{style} + colour(c) + QList<int>{hatch});
  return record(0x012D, {slot});
}

WmfBuilder& WmfBuilder::font(int slot, int height, const QByteArray& face, int escapement) {
  QByteArray p;
  for (int w : {height, 0, escapement, escapement, 700}) add16(p, w);
  p.append(QByteArray(8, '\0'));  // no italic, underline or strike-out; ANSI
  // The face is cut to 31 bytes so that, with the terminating zero, it takes at most 32.
  p.append(face.left(31));
  p.append('\0');
  recordBytes(0x02FB, p);
  return record(0x012D, {slot});
}

WmfBuilder& WmfBuilder::rectangle(QRect r) {
  // QRect's right and bottom are inclusive, so 1 is added: QRect(0, 0, 10, 10) gives a right edge
  // of 10, not 9. The words go in reverse order, bottom first.
  return record(0x041B, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::ellipse(QRect r) {
  return record(0x0418, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::polygon(const QList<QPoint>& points) {
  return record(0x0324, QList<int>{static_cast<int>(points.size())} + pointWords(points));
}

WmfBuilder& WmfBuilder::polyline(const QList<QPoint>& points) {
  return record(0x0325, QList<int>{static_cast<int>(points.size())} + pointWords(points));
}

WmfBuilder& WmfBuilder::polyPolygon(const QList<QList<QPoint>>& polygons) {
  QList<int> words{static_cast<int>(polygons.size())};
  // All counts come before any points: two triangles give 2, 3, 3, then six points.
  for (const auto& p : polygons) words << static_cast<int>(p.size());
  for (const auto& p : polygons) words << pointWords(p);
  return record(0x0538, words);
}

WmfBuilder& WmfBuilder::textOut(QPoint at, const QByteArray& text) {
  QByteArray p;
  add16(p, static_cast<int>(text.size()));
  p.append(text);
  // Text is padded to an even length before the y and x words.
  if (text.size() % 2 != 0) p.append('\0');
  add16(p, at.y());
  add16(p, at.x());
  return recordBytes(0x0521, p);
}

WmfBuilder& WmfBuilder::stretchDib(QRect r, const QImage& image, std::optional<QRect> source) {
  const QRect s = source.value_or(image.rect());
  QByteArray p;
  add32(p, 0x00CC0020);  // copy the source
  for (int w :
       {0, s.height(), s.width(), s.top(), s.left(), r.height(), r.width(), r.top(), r.left()}) {
    add16(p, w);
  }
  p.append(dib(image));
  return recordBytes(0x0F43, p);
}

QByteArray WmfBuilder::bytes() const {
  QByteArray out;
  if (placeable_) {
    add32(out, 0x9AC6CDD7u);
    add16(out, 0);
    for (int v : {placeable_->left(), placeable_->top(), placeable_->right() + 1,
                  placeable_->bottom() + 1}) {
      add16(out, v);
    }
    add16(out, 1440);
    add32(out, 0);
    quint16 sum = 0;
    // The checksum XORs the first ten 16-bit words of the placeable header.
    for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<quint16>(out.constData() + i);
    add16(out, sum);
  }
  const QByteArray end("\x03\0\0\0\0\0", 6);
  add16(out, 1);  // in memory
  add16(out, 9);
  add16(out, 0x0300);
  // The size counts the 9-word header plus the records and end record in words; both have even
  // byte lengths, so the division is exact.
  add32(out, static_cast<quint32>(9 + (records_.size() + end.size()) / 2));
  add16(out, objects_);
  add32(out, static_cast<quint32>(largest_));
  add16(out, 0);
  return out + records_ + end;
}

// Red goes in the low byte and green in the high byte of the first word, blue in the second:
// QColor(1, 2, 3) gives 0x0201 and 3.
QList<int> WmfBuilder::colour(QColor c) { return {c.red() | c.green() << 8, c.blue()}; }

QByteArray WmfBuilder::dib(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // Each row is padded to a multiple of four bytes: 5 pixels take 15 bytes, giving a stride of 16.
  const int stride = (rgb.width() * 3 + 3) & ~3;
  QByteArray d;
  add32(d, 40);
  add32(d, static_cast<quint32>(rgb.width()));
  add32(d, static_cast<quint32>(rgb.height()));  // rows from the bottom
  add16(d, 1);
  add16(d, 24);
  add32(d, 0);
  add32(d, static_cast<quint32>(stride * rgb.height()));
  for (int i = 0; i < 4; ++i) add32(d, 0);
  // Rows are written from the bottom row up, each pixel as blue, green, red.
  for (int y = rgb.height() - 1; y >= 0; --y) {
    QByteArray row(stride, '\0');
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb px = rgb.pixel(x, y);
      row[3 * x] = static_cast<char>(qBlue(px));
      row[3 * x + 1] = static_cast<char>(qGreen(px));
      row[3 * x + 2] = static_cast<char>(qRed(px));
    }
    d.append(row);
  }
  return d;
}

}  // namespace pegrl32::testkit

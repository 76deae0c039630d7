#pragma once
// Small Windows metafiles made by the tests themselves, record by record:
// the header (and a placeable header when a box is given) is written
// around the records added, with the end record after them.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <optional>

namespace pegrl32::testkit {

class WmfBuilder {
 public:
  // objects: the slots of the object table the header declares.
  explicit WmfBuilder(std::optional<QRect> placeable = {}, int objects = 8);

  // One record of the function with these parameter words (or bytes, made
  // whole words with a zero byte).
  WmfBuilder& record(int function, const QList<int>& words);
  WmfBuilder& recordBytes(int function, const QByteArray& params);

  // The window's origin and extent (two records).
  WmfBuilder& window(int x, int y, int width, int height);
  // Pens, brushes and fonts: created into the lowest free slot, then
  // selected by the slot the caller names.
  WmfBuilder& pen(int slot, int style, int width, QColor colour);
  WmfBuilder& brush(int slot, int style, QColor colour, int hatch = 0);
  WmfBuilder& font(int slot, int height, const QByteArray& face, int escapement = 0);
  WmfBuilder& rectangle(QRect r);
  WmfBuilder& ellipse(QRect r);
  WmfBuilder& polygon(const QList<QPoint>& points);
  WmfBuilder& polyline(const QList<QPoint>& points);
  WmfBuilder& polyPolygon(const QList<QList<QPoint>>& polygons);
  WmfBuilder& textOut(QPoint at, const QByteArray& text);
  // A StretchDIB record drawing image (as a 24-bit bitmap, rows from the
  // bottom) into r: all of it, or the source rectangle given in the
  // record's terms (y counted from the bottom row).
  WmfBuilder& stretchDib(QRect r, const QImage& image, std::optional<QRect> source = {});

  // The file, ending with the end record.
  QByteArray bytes() const;

  // The parameter words of a colour, and the bytes of a 24-bit
  // device-independent bitmap of image.
  static QList<int> colour(QColor c);
  static QByteArray dib(const QImage& image);

 private:
  std::optional<QRect> placeable_;
  int objects_;
  QByteArray records_;
  int largest_ = 3;
};

}  // namespace pegrl32::testkit

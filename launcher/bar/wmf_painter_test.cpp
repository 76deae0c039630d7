#include "launcher/bar/wmf_painter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "launcher/bar/icon_library.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/wmf_fixture.h"

namespace pegrl32 {
namespace {

using testkit::WmfBuilder;

constexpr int kNullPen = 5;
constexpr int kSolid = 0;

QColor at(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }

// A picture of 200 × 100 units: four filled shapes on the left half, a
// bitmap, a thick line and a word on the right.
QByteArray sampler() {
  QImage four(2, 2, QImage::Format_RGB32);
  four.setPixel(0, 0, qRgb(255, 0, 0));
  four.setPixel(1, 0, qRgb(0, 255, 0));
  four.setPixel(0, 1, qRgb(0, 0, 255));
  four.setPixel(1, 1, qRgb(255, 255, 255));
  return WmfBuilder({}, 8)
      .window(0, 0, 200, 100)
      .pen(0, kNullPen, 0, Qt::black)
      .brush(1, kSolid, Qt::red)
      .rectangle({0, 0, 50, 50})
      .brush(2, kSolid, Qt::blue)
      .ellipse({50, 50, 50, 50})
      .brush(3, kSolid, Qt::green)
      .polygon({{50, 0}, {100, 0}, {100, 50}})
      .brush(4, kSolid, Qt::yellow)
      .polyPolygon(
          {{{0, 50}, {50, 50}, {50, 100}, {0, 100}}, {{15, 65}, {35, 65}, {35, 85}, {15, 85}}})
      .stretchDib({100, 0, 50, 50}, four)
      // The bottom-left pixel, as the record counts rows from the bottom.
      .stretchDib({150, 50, 10, 10}, four, QRect(0, 0, 1, 1))
      .pen(5, kSolid, 4, Qt::black)
      .polyline({{160, 10}, {190, 10}})
      .font(6, -30, "DejaVu Sans")
      .record(0x0102, {1})  // transparent text background
      .textOut({100, 60}, "WWW")
      .bytes();
}

TEST(WmfPainter, DrawsTheCommonRecords) {
  const QImage image = renderWmf(sampler(), QSize(200, 100));
  ASSERT_FALSE(image.isNull());
  struct Case {
    int x, y;
    QColor colour;
  } cases[] = {
      {25, 25, Qt::red},          {75, 75, Qt::blue},        {52, 52, Qt::transparent},
      {90, 10, Qt::green},        {60, 40, Qt::transparent}, {5, 55, Qt::yellow},
      {25, 75, Qt::transparent},                       // the hole of the polygon pair
      {110, 10, Qt::red},         {124, 24, Qt::red},  // enlarged bitmap pixels keep their edges
      {126, 24, Qt::green},       {140, 10, Qt::green},      {110, 40, Qt::blue},
      {140, 40, Qt::white},       {155, 55, Qt::blue},       {175, 10, Qt::black},
      {175, 20, Qt::transparent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(at(image, c.x, c.y), c.colour) << c.x << "," << c.y;
  }
  int inked = 0;
  for (int y = 60; y < 100; ++y) {
    for (int x = 100; x < 200; ++x) inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
  }
  EXPECT_GT(inked, 100) << "the word is drawn";
}

// The placeable header's box is the first window; a window whose y axis
// runs upwards turns the picture over, as the system draws it.
TEST(WmfPainter, TheWindowMapsOntoTheImage) {
  const QByteArray upright = WmfBuilder(QRect(0, 0, 100, 100))
                                 .pen(0, kNullPen, 0, Qt::black)
                                 .brush(1, kSolid, Qt::red)
                                 .rectangle({0, 0, 50, 50})
                                 .bytes();
  const QByteArray flipped = WmfBuilder(QRect(0, 0, 100, 100))
                                 .window(0, 100, 100, -100)
                                 .pen(0, kNullPen, 0, Qt::black)
                                 .brush(1, kSolid, Qt::red)
                                 .rectangle({0, 0, 50, 50})
                                 .bytes();
  // No frame in the file: the box of what is drawn fills the image.
  const QByteArray unframed =
      WmfBuilder().brush(0, kSolid, Qt::red).rectangle({1000, 1000, 500, 500}).bytes();
  struct Case {
    const char* what;
    QByteArray file;
    QPoint red, clear;
  } cases[] = {
      {"upright", upright, {10, 10}, {10, 40}},
      {"flipped", flipped, {10, 40}, {10, 10}},
      {"unframed", unframed, {24, 24}, {}},
  };
  for (const Case& c : cases) {
    const QImage image = renderWmf(c.file, QSize(50, 50));
    ASSERT_FALSE(image.isNull()) << c.what;
    EXPECT_EQ(at(image, c.red.x(), c.red.y()), QColor(Qt::red)) << c.what;
    if (!c.clear.isNull()) {
      EXPECT_EQ(at(image, c.clear.x(), c.clear.y()), QColor(Qt::transparent)) << c.what;
    }
  }
}

// A metafile is a picture file as a button takes it: counted as one
// picture and drawn at the asked size; one that is no metafile, or draws
// nothing, is no picture.
TEST(WmfPainter, MetafilesArePictureFiles) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    bool picture;
  } cases[] = {
      {"sampler.wmf", sampler(), true},
      {"SAMPLER.WMF", sampler(), true},
      {"text.wmf", "not a metafile", false},
      {"empty.wmf", WmfBuilder(QRect(0, 0, 10, 10)).bytes(), false},
      {"cut.wmf", sampler().left(30), false},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath(QString::fromUtf8(c.name));
    ASSERT_TRUE(testkit::writeFixture(file, c.bytes));
    EXPECT_EQ(iconFileKind(file), IconFileKind::Picture) << c.name;
    EXPECT_EQ(iconCount(file), c.picture ? 1 : 0) << c.name;
    const QImage image = iconImage(file, 0, 32);
    EXPECT_EQ(!image.isNull(), c.picture) << c.name;
    if (c.picture) {
      EXPECT_EQ(image.size(), QSize(32, 32));
      EXPECT_EQ(at(image, 4, 4), QColor(Qt::red)) << c.name;
    }
  }
}

}  // namespace
}  // namespace pegrl32

/*
 * Builds small metafiles with WmfBuilder, plays them onto a canvas that keeps every shape with the
 * state it was drawn with, and checks the result. One test checks the object table and saved
 * states, and one checks the fields of each drawing record. A table of broken files, each one
 * damage to an intact three-shape picture, checks how many shapes still come out of both playWmf
 * and wmfFuzzOne. The last test replays the fuzz seed corpus and a seeded run of damaged copies
 * under the sanitizers.
 */
#include "launcher/bar/wmf_records.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>
#include <functional>

#include "launcher/testkit/byte_edits.h"
#include "launcher/testkit/fuzz_seeds.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/wmf_fixture.h"

namespace pegrl32 {
namespace {

using testkit::WmfBuilder;

using testkit::bytesOf;

// Keeps every shape with the state it was drawn with.
class RecordingCanvas : public WmfCanvas {
 public:
  // Copies both the state and the shape, so the tests can read them after play has returned.
  void draw(const WmfDc& dc, const WmfShape& shape) override { drawn.push_back({dc, shape}); }
  std::vector<std::pair<WmfDc, WmfShape>> drawn;
};

// The shape count that playWmf returns is dropped; tests count the recorded shapes, so a file that
// is no metafile gives an empty list.
std::vector<std::pair<WmfDc, WmfShape>> play(const QByteArray& file) {
  RecordingCanvas canvas;
  (void)playWmf(bytesOf(file), static_cast<std::size_t>(file.size()), canvas);
  return canvas.drawn;
}

// Objects take the lowest free slot, deleted slots are taken again, and a
// saved state comes back with its selections.
TEST(WmfRecords, ObjectsAndSavedStatesAreKeptAsTheSystemKeepsThem) {
  // An object table of three slots, so that once slots 0, 1 and 2 are taken the next created
  // object has nowhere to go.
  const QByteArray file = WmfBuilder(QRect(0, 0, 10, 10), 3)
                              .pen(0, 0, 3, Qt::red)     // slot 0
                              .brush(1, 2, Qt::blue, 4)  // slot 1, crossed hatch
                              .rectangle({0, 0, 5, 5})
                              .record(0x01F0, {0})              // delete the red pen
                              .pen(0, 1, 7, Qt::green)          // slot 0 again, dashed
                              .record(0x001E, {})               // save
                              .pen(2, 5, 0, Qt::black)          // slot 2, no pen
                              .record(0x02FA, {0, 1, 0, 0, 0})  // no slot left: lost
                              .record(0x012D, {3})              // no such slot
                              .ellipse({0, 0, 5, 5})
                              .record(0x0127, {0xFFFF})  // restore the last saved
                              .polyline({{1, 1}, {2, 2}})
                              .bytes();
  const auto drawn = play(file);
  ASSERT_EQ(drawn.size(), 3u);
  // Qt::red comes back as 0x0000FF because colours keep the file's 0x00BBGGRR order; blue below is
  // 0xFF0000 for the same reason.
  EXPECT_EQ(drawn[0].first.pen.colour, 0x0000FFu);
  EXPECT_EQ(drawn[0].first.pen.width, 3);
  EXPECT_EQ(drawn[0].first.brush.style, WmfBrush::Hatched);
  EXPECT_EQ(drawn[0].first.brush.hatch, 4);
  EXPECT_EQ(drawn[0].first.brush.colour, 0xFF0000u);
  // The ellipse is drawn after the save, with the slot 2 pen; the lost object and the select of
  // slot 3 leave it unchanged.
  EXPECT_EQ(drawn[1].first.pen.style, WmfPen::None);
  // Restore 0xFFFF is -1 as a signed word, the last save, made while the green dashed pen in the
  // reused slot 0 was selected.
  EXPECT_EQ(drawn[2].first.pen.style, WmfPen::Dash);
  EXPECT_EQ(drawn[2].first.pen.colour, 0x00FF00u);
  EXPECT_EQ(drawn[2].first.pen.width, 7);
  EXPECT_EQ(drawn[2].second.kind, WmfShape::Polyline);
}

// Fields of the drawing records, in the order the records keep them.
TEST(WmfRecords, DrawingRecordsGiveTheirShapes) {
  // A 3 by 2 picture, so a swapped width and height in the rebuilt BMP would fail the size check
  // below.
  QImage pixel(3, 2, QImage::Format_RGB32);
  pixel.fill(Qt::red);
  const QByteArray file = WmfBuilder(QRect(0, 0, 100, 100))
                              .record(0x0214, {20, 10})  // move to (10, 20)
                              .record(0x0213, {40, 30})  // line to (30, 40)
                              .record(0x061C, {6, 8, 50, 60, 5, 4})
                              .record(0x081A, {1, 2, 3, 4, 50, 60, 5, 6})
                              .record(0x012E, {24})  // base line
                              .textOut({7, 9}, "abc")
                              .record(0x0A32, {9, 7, 2, 2, 1, 2, 3, 4, 'h' | 'i' << 8})
                              .stretchDib({10, 20, 30, 40}, pixel)
                              .record(0x061D, {0x0042, 0x0000, 5, 6, 7, 8})  // black
                              .bytes();
  // Each record keeps its fields last first: move to {20, 10} is y 20, x 10, and {6, 8, 50, 60, 5,
  // 4} is corner height 6 and width 8, then bottom 50, right 60, top 5, left 4.
  const auto drawn = play(file);
  ASSERT_EQ(drawn.size(), 7u);
  const WmfShape& line = drawn[0].second;
  EXPECT_EQ(line.points[0].x, 10);
  EXPECT_EQ(line.points[1].y, 40);
  const WmfShape& round = drawn[1].second;
  EXPECT_EQ(round.kind, WmfShape::RoundRect);
  EXPECT_EQ(round.corner.x, 8);
  EXPECT_EQ(round.rect.left, 4);
  EXPECT_EQ(round.rect.bottom, 50);
  const WmfShape& pie = drawn[2].second;
  EXPECT_EQ(pie.kind, WmfShape::Pie);
  // From {1, 2, 3, 4, 50, 60, 5, 6}: end y 1 and x 2, start y 3 and x 4, then the rect last first
  // as above.
  EXPECT_EQ(pie.end.x, 2);
  EXPECT_EQ(pie.start.y, 3);
  EXPECT_EQ(pie.rect.right, 60);
  EXPECT_EQ(drawn[3].second.text, "abc");
  EXPECT_EQ(drawn[3].second.points[0].x, 7);
  // 24 is the value of the earlier text-align record, which stays in the state for the text drawn
  // after it.
  EXPECT_EQ(drawn[3].first.textAlign, 24);
  EXPECT_EQ(drawn[4].second.text, "hi");
  EXPECT_TRUE(drawn[4].second.textOpaque);
  // In this record the rect follows the options in left, top, right, bottom order, so 1, 2, 3, 4
  // gives bottom 4.
  EXPECT_EQ(drawn[4].second.rect.bottom, 4);
  const WmfShape& bitmap = drawn[5].second;
  // stretchDib takes x, y, width and height: right is 10 + 30 and bottom 20 + 40.
  EXPECT_EQ(bitmap.rect.right, 40);
  EXPECT_EQ(bitmap.rect.bottom, 60);
  EXPECT_EQ(bitmap.source.right, 3);
  const QImage decoded =
      QImage::fromData(bitmap.bitmap.data(), static_cast<int>(bitmap.bitmap.size()), "BMP");
  EXPECT_EQ(decoded.size(), QSize(3, 2));
  EXPECT_EQ(QColor(decoded.pixel(2, 1)), QColor(Qt::red));
  EXPECT_EQ(drawn[6].second.kind, WmfShape::FillRect);
  EXPECT_EQ(drawn[6].first.brush.colour, 0u);
  // The last four words are height 5, width 6, y 7 and x 8, so right is x plus width.
  EXPECT_EQ(drawn[6].second.rect.right, 8 + 6);
}

// Broken and hostile files: each case breaks one thing; the player draws
// what is intact before it (or around it) and never reads outside the
// file (the sanitizers watch).
TEST(WmfRecords, BrokenAndHostileFilesDrawWhatIsIntact) {
  // Rectangle, the damaged middle, ellipse: 3 shapes when intact, 2 when the middle is skipped, 1
  // when the damage ends the picture.
  auto three = [](const std::function<void(WmfBuilder&)>& middle) {
    WmfBuilder b(QRect(0, 0, 100, 100));
    b.rectangle({0, 0, 5, 5});
    middle(b);
    return b.ellipse({0, 0, 5, 5}).bytes();
  };
  const QByteArray good = three([](WmfBuilder& b) { b.polyline({{0, 0}, {1, 1}}); });
  // The 22-byte placeable header and the 18-byte metafile header come before the first record.
  const int header = 22 + 18;
  QByteArray hugeDib = WmfBuilder::dib(QImage(2, 2, QImage::Format_RGB32));
  // Offset 4 of the bitmap info header is the width and offset 32 the count of colours used.
  testkit::set32(hugeDib, 4, 100000);
  QByteArray manyColours = WmfBuilder::dib(QImage(2, 2, QImage::Format_RGB32));
  testkit::set32(manyColours, 32, 1000);
  struct Case {
    const char* what;
    QByteArray file;
    int shapes;
  } cases[] = {
      {"intact", good, 3},
      {"empty", {}, 0},
      {"placeable header only", good.left(22), 0},
      {"header of the wrong size", QByteArray(good).replace(22 + 2, 1, "\x08"), 0},
      {"unknown version", QByteArray(good).replace(22 + 5, 1, "\x05"), 0},
      {"cut inside the second record", good.left(header + 14 + 10), 1},
      {"record of two words", QByteArray(good).replace(header + 14, 4, QByteArray("\x02\0\0\0", 4)),
       1},
      {"record past the end",
       QByteArray(good).replace(header + 14, 4, QByteArray("\xFF\xFF\xFF\x7F", 4)), 1},
      {"polygon of 30000 points in a short record", three([](WmfBuilder& b) {
         // The point count asks for far more words than the record holds, so the polygon is
         // skipped.
         b.record(0x0324, {30000, 1, 2, 3, 4});
       }),
       2},
      {"polygons whose counts pass the points", three([](WmfBuilder& b) {
         // Two polygons of 3 and 60000 points, but the record holds only 3 points.
         b.record(0x0538, {2, 3, 60000, 1, 1, 2, 2, 3, 3});
       }),
       2},
      {"polygons counting more polygons than words", three([](WmfBuilder& b) {
         b.record(0x0538, {65535, 3});
       }),
       2},
      {"selects of slots that are not there",
       three([](WmfBuilder& b) { b.record(0x012D, {65535}).record(0x01F0, {9}); }), 2},
      {"bitmap 100000 pixels wide",
       three([&](WmfBuilder& b) { b.recordBytes(0x0F43, QByteArray(22, '\0') + hugeDib); }), 2},
      {"bitmap of 1000 colours",
       three([&](WmfBuilder& b) { b.recordBytes(0x0F43, QByteArray(22, '\0') + manyColours); }), 2},
      {"bitmap header cut", three([&](WmfBuilder& b) {
         b.recordBytes(0x0F43, QByteArray(22, '\0') + hugeDib.left(20));
       }),
       2},
      {"window of no extent, then a restore past the saved", three([](WmfBuilder& b) {
         // Both are skipped: a window of zero extent would break windowExt's rule, and five levels
         // back passes the saved states.
         b.record(0x020C, {0, 0}).record(0x0127, {5});
       }),
       2},
      {"text longer than its record", three([](WmfBuilder& b) {
         b.record(0x0521, {500, 1});
       }),
       2},
      {"scaled by a denominator of zero", three([](WmfBuilder& b) {
         b.record(0x0410, {0, 1, 0, 1});
       }),
       2},
      {"font record cut", three([](WmfBuilder& b) {
         b.record(0x02FB, {1, 2, 3});
       }),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t size = static_cast<std::size_t>(c.file.size());
    RecordingCanvas canvas;
    // A file that is no metafile gives nullopt, counted here as no shapes.
    EXPECT_EQ(playWmf(bytesOf(c.file), size, canvas).value_or(0), std::size_t(c.shapes));
    // The same count through the checking canvas, which aborts if any shape breaks the header's
    // promises.
    EXPECT_EQ(wmfFuzzOne(bytesOf(c.file), size), std::size_t(c.shapes));
  }
  // Saved states beyond the cap are not kept, so a deep restore finds none.
  WmfBuilder deep(QRect(0, 0, 10, 10));
  // 100 saves, of which only kMaxWmfSavedStates (64) are kept.
  for (int i = 0; i < 100; ++i) deep.record(0x001E, {});
  // -100 as a 16-bit word is 65436; restoring 100 levels back finds none, and the rectangle is
  // still drawn.
  EXPECT_EQ(
      play(deep.record(0x0127, {static_cast<int>(-100 & 0xFFFF)}).rectangle({0, 0, 1, 1}).bytes())
          .size(),
      1u);
}

// The fuzz target's seed corpus replayed in every build, then a short
// seeded run of random damage to the seeds, as a fuzzer would start. It
// only has to end without a sanitizer report; longer runs are the fuzz
// target's job.
TEST(WmfFuzz, SeedCorpusAndBoundedMutationsRunClean) {
  // WMF_CORPUS_DIR is given by the build; an empty corpus fails at once rather than passing with
  // nothing tested.
  const std::vector<QByteArray> seeds = testkit::readSeedCorpus(WMF_CORPUS_DIR);
  ASSERT_FALSE(seeds.empty());
  int drawing = 0;
  for (const QByteArray& seed : seeds) {
    if (wmfFuzzOne(bytesOf(seed), static_cast<std::size_t>(seed.size())) > 0) ++drawing;
  }
  // At least one seed must draw, so a player that rejects every file cannot pass.
  EXPECT_GT(drawing, 0);
  // The last list mixes 16-bit edge values with two record functions this test uses above.
  testkit::runDamagedSeeds(seeds,
                           {20261217, 1000, 2, {0, 1, 3, 0x7FFF, 0x8000, 0xFFFF, 0x0F43, 0x012D}},
                           [](const QByteArray& wmf) {
                             (void)wmfFuzzOne(bytesOf(wmf), static_cast<std::size_t>(wmf.size()));
                           });
}

}  // namespace
}  // namespace pegrl32

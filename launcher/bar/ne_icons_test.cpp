#include "launcher/bar/ne_icons.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "launcher/bar/icon_library.h"
#include "launcher/testkit/byte_edits.h"
#include "launcher/testkit/fuzz_seeds.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

using testkit::iconFixtureColour;
using testkit::neWithIcons;
using testkit::writeFixture;

using testkit::bytesOf;
using testkit::get16;
using testkit::set16;
using testkit::set32;

int countOf(const QByteArray& ne) {
  return static_cast<int>(neIconGroups(bytesOf(ne), static_cast<std::size_t>(ne.size())).size());
}

// Where things are in a fixture of icons, read through its own headers:
// the icon type comes first, then the group type.
struct Layout {
  explicit Layout(const QByteArray& file) : ne(file) {}
  int header() const { return static_cast<int>(testkit::get32(ne, 0x3C)); }
  int table() const { return header() + get16(ne, header() + 0x24); }
  int shift() const { return get16(ne, table()); }
  int iconType() const { return table() + 2; }
  int icons() const { return get16(ne, iconType() + 2); }
  int groupType() const { return iconType() + 8 + 12 * icons(); }
  // The resource record of icon i, or of group i.
  int icon(int i) const { return iconType() + 8 + 12 * i; }
  int group(int i) const { return groupType() + 8 + 12 * i; }
  int dataOf(int record) const { return get16(ne, record) << shift(); }
  const QByteArray& ne;
};

TEST(NeIcons, FixtureCountsItsGroupsAndDecodesEach) {
  QTemporaryDir dir;
  for (int shift : {0, 4, 9}) {
    QList<QList<QImage>> groups;
    for (int i = 0; i < 3; ++i) groups << testkit::squareFrames({16, 32}, {iconFixtureColour(i)});
    const QString file = dir.filePath(QStringLiteral("icons%1.ICL").arg(shift));
    ASSERT_TRUE(writeFixture(file, testkit::neWithIconGroups(groups, shift)));
    EXPECT_EQ(iconCount(file), 3) << shift;
    for (int i = 0; i < 3; ++i) {
      const QImage image = iconImage(file, i, 32);
      ASSERT_FALSE(image.isNull()) << shift << " " << i;
      EXPECT_EQ(image.pixel(3, 3), iconFixtureColour(i).rgb()) << shift << " " << i;
    }
    EXPECT_TRUE(iconImage(file, 3, 32).isNull()) << "past the last group";
  }
  // Programs and libraries of the format too, each frame at its own size.
  const QList<QImage> frames = testkit::squareFrames({16, 48}, {Qt::red, Qt::blue});
  for (const char* name : {"old.exe", "old.dll"}) {
    ASSERT_TRUE(writeFixture(dir.filePath(name), testkit::neWithIconGroups({frames})));
    EXPECT_EQ(QColor(iconImage(dir.filePath(name), 0, 16).pixel(8, 8)), QColor(Qt::red));
    EXPECT_EQ(QColor(iconImage(dir.filePath(name), 0, 48).pixel(8, 8)), QColor(Qt::blue));
  }
}

// Broken and hostile files: each case breaks a good three-group fixture in
// one way; the reader must count what is left intact (or nothing) and
// never read outside the file (the sanitizers watch).
TEST(NeIcons, BrokenAndHostileFilesCountWhatIsIntact) {
  const QByteArray good = neWithIcons(3);
  const Layout at(good);
  ASSERT_EQ(at.icons(), 6);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> breakIt;
    int count;
  } cases[] = {
      {"intact", [](QByteArray&) {}, 3},
      {"empty", [](QByteArray& b) { b.clear(); }, 0},
      {"DOS header only", [](QByteArray& b) { b.truncate(0x40); }, 0},
      {"no NE signature", [&](QByteArray& b) { b[at.header()] = 'P'; }, 0},
      {"NE header past the end", [](QByteArray& b) { set32(b, 0x3C, 0xFFFFFFF0u); }, 0},
      {"NE header inside the DOS header", [](QByteArray& b) { set32(b, 0x3C, 0); }, 0},
      {"cut inside the resource table", [&](QByteArray& b) { b.truncate(at.group(0) + 4); }, 0},
      {"cut before the last group's data",
       [&](QByteArray& b) { b.truncate(at.dataOf(at.group(2))); }, 2},
      {"cut inside the last group's last unit",
       [&](QByteArray& b) { b.truncate(at.dataOf(at.group(2)) + 6 + 2 * 14); }, 3},
      {"alignment shift of 40", [&](QByteArray& b) { set16(b, at.table(), 40); }, 0},
      {"no resources (names where the table is)",
       [&](QByteArray& b) { set16(b, at.header() + 0x26, get16(b, at.header() + 0x24)); }, 0},
      {"icon type claims 65535 resources",
       [&](QByteArray& b) { set16(b, at.iconType() + 2, 0xFFFF); }, 0},
      {"group type claims 4000 resources",
       [&](QByteArray& b) { set16(b, at.groupType() + 2, 4000); }, 0},
      {"group data past the end", [&](QByteArray& b) { set16(b, at.group(0), 0xFFFF); }, 2},
      {"group of zero length", [&](QByteArray& b) { set16(b, at.group(1) + 2, 0); }, 2},
      {"group of cursors", [&](QByteArray& b) { set16(b, at.dataOf(at.group(0)) + 2, 2); }, 2},
      {"group claims 65535 images",
       [&](QByteArray& b) { set16(b, at.dataOf(at.group(0)) + 4, 0xFFFF); }, 3},
      {"both frames of group 0 past the end",
       [&](QByteArray& b) {
         set16(b, at.icon(0), 0xFFFF);
         set16(b, at.icon(1), 0xFFFF);
       },
       2},
      {"icons named by text, not by number",
       [&](QByteArray& b) {
         for (int i = 0; i < 6; ++i) set16(b, at.icon(i) + 6, get16(b, at.icon(i) + 6) & 0x7FFF);
       },
       0},
      {"types named by text", [&](QByteArray& b) { set16(b, at.groupType(), 0x0E); }, 0},
      {"frames 100000 pixels wide",
       [&](QByteArray& b) {
         set32(b, at.dataOf(at.icon(0)) + 4, 100000);
         set32(b, at.dataOf(at.icon(1)) + 4, 100000);
       },
       2},
      {"a PE signature in an NE file", [&](QByteArray& b) { b.replace(at.header(), 2, "PE"); }, 0},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray ne = good;
    c.breakIt(ne);
    EXPECT_EQ(countOf(ne), c.count);
    EXPECT_EQ(neIconsFuzzOne(bytesOf(ne), static_cast<std::size_t>(ne.size())), c.count);
    const QString file = dir.filePath("broken.icl");
    ASSERT_TRUE(writeFixture(file, ne));
    EXPECT_EQ(iconCount(file), c.count);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(!iconImage(file, i, 32).isNull(), i < c.count) << i;
  }
}

// The fuzz target's seed corpus, which holds NE and PE files alike,
// replayed through the NE reader in every build, then a short seeded run
// of random damage to the seeds as a fuzzer would start. It only has to
// end without a sanitizer report; longer runs are the fuzz target's job.
TEST(NeIconsFuzz, SeedCorpusAndBoundedMutationsRunClean) {
  const std::vector<QByteArray> seeds = testkit::readSeedCorpus(PE_ICONS_CORPUS_DIR);
  int withIcons = 0;
  std::vector<QByteArray> neSeeds;
  for (const QByteArray& seed : seeds) {
    if (neIconsFuzzOne(bytesOf(seed), static_cast<std::size_t>(seed.size())) == 0) continue;
    ++withIcons;
    neSeeds.push_back(seed);
  }
  EXPECT_GT(withIcons, 0) << "the corpus holds NE files";
  testkit::runDamagedSeeds(neSeeds,
                           {20261217, 1500, 2, {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x8003, 0x800E, 9}},
                           [](const QByteArray& ne) {
                             (void)neIconsFuzzOne(bytesOf(ne), static_cast<std::size_t>(ne.size()));
                           });
}

}  // namespace
}  // namespace pegrl32

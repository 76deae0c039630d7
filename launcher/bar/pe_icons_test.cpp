#include "launcher/bar/pe_icons.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "launcher/bar/icon_library.h"
#include "launcher/platform/xdg_dirs.h"
#include "launcher/testkit/byte_edits.h"
#include "launcher/testkit/fuzz_seeds.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

using testkit::iconFixtureColour;
using testkit::peWithIcons;
using testkit::writeFixture;

using testkit::bytesOf;
using testkit::get32;
using testkit::set16;
using testkit::set32;

int countOf(const QByteArray& pe) {
  return peIconCount(bytesOf(pe), static_cast<std::size_t>(pe.size()));
}

// Where things are in a fixture, read through its own headers so that the
// cases below name what they break.
struct Layout {
  explicit Layout(const QByteArray& file) : pe(file) {}
  int optional() const { return static_cast<int>(get32(pe, 0x3C)) + 24; }
  int sectionTable() const { return optional() + 224; }
  int tree() const { return static_cast<int>(get32(pe, sectionTable() + 20)); }
  int rvaToFile(quint32 rva) const {
    return static_cast<int>(rva - get32(pe, sectionTable() + 12)) + tree();
  }
  // The type directory of root entry t (0 icons, 1 groups).
  int typeDir(int t) const {
    return tree() + static_cast<int>(get32(pe, tree() + 20 + 8 * t) & 0x7FFFFFFF);
  }
  int languageDir(int t, int i) const {
    return tree() + static_cast<int>(get32(pe, typeDir(t) + 20 + 8 * i) & 0x7FFFFFFF);
  }
  int dataEntry(int t, int i) const {
    return tree() + static_cast<int>(get32(pe, languageDir(t, i) + 20));
  }
  int data(int t, int i) const { return rvaToFile(get32(pe, dataEntry(t, i))); }
  const QByteArray& pe;
};

// The same image as a PE32+ file (64-bit headers): the data directories
// move 16 bytes on, and the section table with them.
QByteArray asPe32Plus(QByteArray pe) {
  const int optional = Layout(pe).optional();
  pe.insert(optional + 92, QByteArray(16, '\0'));
  pe.remove(0x200, 16);  // header padding, so that the section stays put
  set16(pe, optional, 0x20B);
  set16(pe, optional - 4, 240);
  return pe;
}

TEST(IconLibrary, PeFixtureCountsItsGroupsAndDecodesEach) {
  QTemporaryDir dir;
  for (int n : {1, 2, 3}) {
    const QString file = dir.filePath(QStringLiteral("icons%1.dll").arg(n));
    ASSERT_TRUE(writeFixture(file, peWithIcons(n)));
    EXPECT_EQ(iconCount(file), n);
    for (int i = 0; i < n; ++i) {
      const QImage image = iconImage(file, i, 32);
      ASSERT_FALSE(image.isNull()) << n << " " << i;
      EXPECT_EQ(image.size(), QSize(32, 32));
      EXPECT_EQ(image.pixel(3, 3), iconFixtureColour(i).rgb()) << n << " " << i;
    }
    EXPECT_TRUE(iconImage(file, n, 32).isNull()) << "past the last group";
    EXPECT_TRUE(iconImage(file, -1, 32).isNull());
  }
  EXPECT_EQ(countOf(asPe32Plus(peWithIcons(3))), 3);
  // Any of the three extensions, in any case.
  for (const char* name : {"tools.EXE", "tools.icl", "tools.Dll"}) {
    ASSERT_TRUE(writeFixture(dir.filePath(name), peWithIcons(3)));
    EXPECT_EQ(iconCount(dir.filePath(name)), 3) << name;
  }
  EXPECT_EQ(iconImage(dir.filePath("tools.EXE"), 2, 48).pixel(1, 1), iconFixtureColour(2).rgb());
}

TEST(IconLibrary, RebuiltGroupKeepsEveryFrameForTheNearestSize) {
  const QList<QImage> frames = testkit::squareFrames({16, 32, 48}, {Qt::red, Qt::green, Qt::blue});
  const QByteArray pe = testkit::peWithIconGroups({frames});
  const auto ico = peIconGroupAsIco(bytesOf(pe), static_cast<std::size_t>(pe.size()), 0);
  QByteArray bytes(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  EXPECT_EQ(QImageReader(&buffer, "ico").imageCount(), 3);

  QTemporaryDir dir;
  const QString file = dir.filePath("sizes.exe");
  ASSERT_TRUE(writeFixture(file, pe));
  struct Case {
    int size;
    QColor colour;
  } cases[] = {{16, Qt::red}, {20, Qt::red}, {30, Qt::green}, {64, Qt::blue}};
  for (const Case& c : cases) {
    const QImage image = iconImage(file, 0, c.size);
    EXPECT_EQ(image.size(), QSize(c.size, c.size));
    EXPECT_EQ(QColor(image.pixel(c.size / 2, c.size / 2)), c.colour) << c.size;
  }
}

// One pass keeps the last four libraries it read: a kept library is not
// read again (a change to its file is not seen), one pushed out by four
// others is. The groups of a kept library rebuild one after another in
// the same memory, each to its own icon.
TEST(IconLibrary, APassKeepsTheLastFewLibrariesItRead) {
  QTemporaryDir dir;
  QStringList files;
  for (int n = 0; n < 5; ++n) {
    files << dir.filePath(QStringLiteral("lib%1.dll").arg(n));
    ASSERT_TRUE(writeFixture(files.back(), peWithIcons(3)));
  }
  IconFileCache cache;
  for (int i : {2, 0, 1}) {
    EXPECT_EQ(iconImage(files[0], i, 32, &cache).pixel(3, 3), iconFixtureColour(i).rgb()) << i;
  }
  ASSERT_TRUE(writeFixture(files[0], "garbage"));
  EXPECT_FALSE(iconImage(files[0], 1, 32, &cache).isNull()) << "kept";
  EXPECT_TRUE(iconImage(files[0], 1, 32).isNull()) << "without the pass's cache";
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(iconImage(files[n], 0, 32, &cache).isNull()) << n;
  EXPECT_FALSE(iconImage(files[0], 2, 32, &cache).isNull()) << "still among the last four";
  for (int n : {4, 1, 2, 3}) EXPECT_FALSE(iconImage(files[n], 0, 32, &cache).isNull()) << n;
  EXPECT_TRUE(iconImage(files[0], 0, 32, &cache).isNull()) << "pushed out, so read anew";
  EXPECT_TRUE(iconImage(dir.filePath("missing.dll"), 0, 32, &cache).isNull());
  EXPECT_EQ(iconImage(files[4], 1, 32, &cache).pixel(3, 3), iconFixtureColour(1).rgb());
}

// Broken and hostile files: each case breaks a good three-group fixture in
// one way; the reader must count what is left intact (or nothing) and
// never read outside the file (the sanitizers watch).
TEST(IconLibrary, BrokenAndHostilePeFilesCountWhatIsIntact) {
  const QByteArray good = peWithIcons(3);
  const Layout at(good);
  const int groupData = at.data(1, 0);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> breakIt;
    int count;
  } cases[] = {
      {"intact", [](QByteArray&) {}, 3},
      {"empty", [](QByteArray& b) { b.clear(); }, 0},
      {"DOS header only", [](QByteArray& b) { b.truncate(0x40); }, 0},
      {"cut inside the section table", [&](QByteArray& b) { b.truncate(at.sectionTable() + 20); },
       0},
      {"cut inside the tree", [&](QByteArray& b) { b.truncate(at.typeDir(1) + 4); }, 0},
      {"cut before the last group's data", [&](QByteArray& b) { b.truncate(at.data(1, 2)); }, 2},
      {"garbage", [](QByteArray& b) { b.fill('\xAB'); }, 0},
      {"no MZ", [](QByteArray& b) { b[0] = 'X'; }, 0},
      {"PE header past the end", [](QByteArray& b) { set32(b, 0x3C, 0xFFFFFFF0u); }, 0},
      {"65535 sections", [](QByteArray& b) { set16(b, 0x46, 0xFFFF); }, 0},
      {"unknown optional header", [&](QByteArray& b) { set16(b, at.optional(), 0x20C); }, 0},
      {"no resource directory", [&](QByteArray& b) { set32(b, at.optional() + 112, 0); }, 0},
      {"resources outside every section",
       [&](QByteArray& b) { set32(b, at.optional() + 112, 0x70000000u); }, 0},
      {"section raw size past the end",
       [&](QByteArray& b) { set32(b, at.sectionTable() + 16, 0x7FFFFFFFu); }, 3},
      {"section raw data past the end",
       [&](QByteArray& b) { set32(b, at.sectionTable() + 20, 0x7FFFFFF0u); }, 0},
      {"root claims 131070 entries", [&](QByteArray& b) { set32(b, at.tree() + 12, 0xFFFFFFFFu); },
       3},
      {"icon type is the root again", [&](QByteArray& b) { set32(b, at.tree() + 20, 0x80000000u); },
       0},
      {"group directory is its own language",
       [&](QByteArray& b) {
         for (int i = 0; i < 3; ++i) {
           set32(b, at.typeDir(1) + 20 + 8 * i, 0x80000000u | (at.typeDir(1) - at.tree()));
         }
       },
       0},
      {"language entry is a directory",
       [&](QByteArray& b) { set32(b, at.languageDir(1, 0) + 20, 0x80000000u); }, 2},
      {"data entry outside the tree",
       [&](QByteArray& b) { set32(b, at.languageDir(1, 1) + 20, 0x7FFFFFF0u); }, 2},
      {"data address past the end",
       [&](QByteArray& b) { set32(b, at.dataEntry(1, 0), 0xFFFFFFF0u); }, 2},
      {"data size of 4 GB", [&](QByteArray& b) { set32(b, at.dataEntry(1, 0) + 4, 0xFFFFFFFFu); },
       2},
      {"both frames of group 0 missing",
       [&](QByteArray& b) {
         set32(b, at.dataEntry(0, 0) + 4, 0xFFFFFFFFu);
         set32(b, at.dataEntry(0, 1) + 4, 0xFFFFFFFFu);
       },
       2},
      {"one frame missing", [&](QByteArray& b) { set32(b, at.dataEntry(0, 1), 0); }, 3},
      {"group claims 65535 images", [&](QByteArray& b) { set16(b, groupData + 4, 0xFFFF); }, 3},
      {"group of zero images", [&](QByteArray& b) { set16(b, groupData + 4, 0); }, 2},
      {"group of cursors", [&](QByteArray& b) { set16(b, groupData + 2, 2); }, 2},
      {"group names an icon that is not there",
       [&](QByteArray& b) {
         set16(b, groupData + 6 + 12, 999);
         set16(b, groupData + 20 + 12, 999);
       },
       2},
      {"frames 100000 pixels wide",
       [&](QByteArray& b) {
         set32(b, at.data(0, 0) + 4, 100000);
         set32(b, at.data(0, 1) + 4, 100000);
       },
       2},
      {"frames of negative width",
       [&](QByteArray& b) {
         set32(b, at.data(0, 0) + 4, 0xFFFFFFF0u);
         set32(b, at.data(0, 1) + 4, 0xFFFFFFF0u);
       },
       2},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray pe = good;
    c.breakIt(pe);
    EXPECT_EQ(countOf(pe), c.count);
    EXPECT_EQ(peIconsFuzzOne(bytesOf(pe), static_cast<std::size_t>(pe.size())), c.count);
    const QString file = dir.filePath("broken.dll");
    ASSERT_TRUE(writeFixture(file, pe));
    EXPECT_EQ(iconCount(file), c.count);
    for (int i = 0; i <= 3; ++i) {
      EXPECT_EQ(!iconImage(file, i, 32).isNull(), i < c.count) << i;
    }
  }
}

// The fuzz target's seed corpus (fixtures and every input that ever made
// it fail), replayed in every build.
std::vector<QByteArray> seedCorpus() { return testkit::readSeedCorpus(PE_ICONS_CORPUS_DIR); }

TEST(PeIconsFuzz, SeedCorpusReplaysClean) {
  const auto seeds = seedCorpus();
  ASSERT_FALSE(seeds.empty());
  int withIcons = 0;
  for (const QByteArray& seed : seeds) {
    if (peIconsFuzzOne(bytesOf(seed), static_cast<std::size_t>(seed.size())) > 0) ++withIcons;
  }
  EXPECT_GT(withIcons, 0);
}

// A short, seeded run of random damage to the seeds, as a fuzzer would
// start: flipped bytes, words set to edge values, cuts. It only has to end
// without a sanitizer report; longer runs are the libFuzzer target's job.
TEST(PeIconsFuzz, BoundedMutationsOfTheSeedsRunClean) {
  auto seeds = seedCorpus();
  seeds.push_back(peWithIcons(2));
  testkit::runDamagedSeeds(
      seeds,
      {20240521, 1500, 4, {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFF, 0x10000, 0x200}},
      [](const QByteArray& pe) {
        (void)peIconsFuzzOne(bytesOf(pe), static_cast<std::size_t>(pe.size()));
      });
}

// A theme name resolves through a theme folder in a temporary data folder
// of XDG_DATA_DIRS, as the desktop's own themes do.
TEST(IconLibrary, ThemeNamesResolveThroughTheDataFolders) {
  QTemporaryDir data;
  const QDir theme(data.filePath("icons/fixture"));
  ASSERT_TRUE(theme.mkpath("32x32/apps"));
  ASSERT_TRUE(writeFixture(theme.filePath("index.theme"),
                           "[Icon Theme]\nName=Fixture\nDirectories=32x32/apps\n\n"
                           "[32x32/apps]\nSize=32\nType=Fixed\n"));
  QImage png(32, 32, QImage::Format_ARGB32);
  png.fill(Qt::magenta);
  ASSERT_TRUE(png.save(theme.filePath("32x32/apps/fixture-tool.png"), "PNG"));

  const QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
  const QStringList oldPaths = QIcon::themeSearchPaths();
  const QString oldTheme = QIcon::themeName();
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());
  // Qt's desktop themes take the icon folders of the data folders at start;
  // its offscreen platform has none, so the test hands them over.
  QStringList paths;
  for (const QString& d : XdgDirs::fromEnvironment().dataDirs) paths << QDir(d).filePath("icons");
  QIcon::setThemeSearchPaths(paths);
  QIcon::setThemeName("fixture");

  EXPECT_EQ(iconCount("fixture-tool"), 1);
  const QImage image = iconImage("fixture-tool", 0, 32);
  EXPECT_EQ(QColor(image.pixel(16, 16)), QColor(Qt::magenta));
  EXPECT_EQ(iconCount("no-such-fixture-icon"), 0);
  EXPECT_TRUE(iconImage("no-such-fixture-icon", 0, 32).isNull());

  QIcon::setThemeName(oldTheme);
  QIcon::setThemeSearchPaths(oldPaths);
  qputenv("XDG_DATA_DIRS", oldDirs);
}

}  // namespace
}  // namespace pegrl32

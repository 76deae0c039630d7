/*
 * Exercises PictureLoader and the icon library functions on files written into the rig's temporary
 * folder: pictures, multi-size .ico files, SVG, a PE fixture with icons, special names and
 * truncated or garbage files. Each test calls loadButtonPicture, loadAll, redrawLive, iconImage or
 * iconCount with a 32-pixel style. It checks sizes, sample pixels, the returned button numbers and
 * the prompts the rig records. SVG and JPEG are checked only when Qt's plugins can read or write
 * them.
 */
#include "launcher/bar/button_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "launcher/bar/icon_library.h"
#include "launcher/commands/command_test_rig.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

using testkit::CommandRig;

// A multi-size icon file written by Qt's own ICO writer, each size in its
// own colour.
void writeIco(const QString& path) {
  // Three frames of 16, 32 and 48 pixels, in red, green and blue.
  QImageWriter writer(path, "ico");
  const QList<QImage> frames = testkit::squareFrames({16, 32, 48}, {Qt::red, Qt::green, Qt::blue});
  // Qt's ICO plugin writes one image per write; several go through the
  // plugin's multi-image support when present, else the first suffices.
  for (const QImage& f : frames) {
    // Stops at the first failed write; the tests only need the file to hold at least one readable
    // icon.
    if (!writer.write(f)) break;
  }
}

void writePng(const QString& path, QColor colour) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(colour);
  // A fatal assertion here returns from this helper only; the calling test carries on.
  ASSERT_TRUE(image.save(path, "PNG"));
}

class ButtonPicturesTest : public ::testing::Test {
 protected:
  // The aggregate order is size, face, text: a yellow face and black text, so drawn special icons
  // show yellow at their corner.
  PictureStyle style() const { return {32, Qt::yellow, Qt::black}; }
  CommandRig rig_;
  testkit::FakeSystemFigures figures_;
  // The program folder is the rig's temporary folder, so every relative name in these tests
  // resolves there.
  PictureLoader loader_{rig_.ctx, rig_.clock, figures_, [this] { return rig_.dir.path(); }};
};

TEST_F(ButtonPicturesTest, PicturesIconsAndSpecialNames) {
  // picture.BMP holds blue BMP bytes while its ".png" twin is red, so the later blue pixel proves
  // picture.BMP itself was read.
  writePng(rig_.path("picture.BMP.png"), Qt::red);
  ASSERT_TRUE(QFile::copy(rig_.path("picture.BMP.png"), rig_.path("picture.png")));
  QImage bmp(20, 20, QImage::Format_RGB32);
  bmp.fill(Qt::blue);
  ASSERT_TRUE(bmp.save(rig_.path("picture.BMP"), "BMP"));
  writeIco(rig_.path("tool.ico"));
  const QString svg = rig_.path("shape.svg");
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
      "<rect width='10' height='10' fill='#00ff00'/></svg>");
  f.close();
  // The fixture holds three icons, numbered 0 to 2.
  ASSERT_TRUE(testkit::writeFixture(rig_.path("icons.dll"), testkit::peWithIcons(3)));

  // picture.png with index 3 and tool.ico with index 5 load because single pictures ignore the
  // index. program.exe and missing.png are never written. The absolute path fails as a path.
  // icons.dll index 3 is past its last icon.
  struct Case {
    const char* file;
    int index;
    bool loads;
  } cases[] = {
      {"picture.BMP", 0, true},  {"picture.png", 3, true},
      {"tool.ico", 5, true},     {"Date", 0, true},
      {"Text:Hi", 0, true},      {"missing.png", 0, false},
      {"program.exe", 0, false}, {"/no/such/dir/x.ico", 0, false},
      {"icons.dll", 2, true},    {"icons.dll", 3, false},
  };
  for (const Case& c : cases) {
    const QImage image = loader_.loadButtonPicture(c.file, c.index, style(), false);
    EXPECT_EQ(!image.isNull(), c.loads) << c.file;
    if (c.loads) {
      // Every loaded picture, drawn or read, comes back at the style's 32×32, whatever its source
      // size.
      EXPECT_EQ(image.size(), QSize(32, 32)) << c.file;
    }
  }
  // Blue, not the red of picture.BMP.png: no extension is added to the name.
  EXPECT_EQ(loader_.loadButtonPicture("picture.BMP", 0, style(), false).pixel(5, 5),
            qRgb(0, 0, 255));
  EXPECT_EQ(loader_.loadButtonPicture("icons.dll", 2, style(), false).pixel(5, 5),
            testkit::iconFixtureColour(2).rgb());
  // An SVG loads when Qt's SVG image plugin is installed.
  if (QImageReader(svg).canRead()) {
    EXPECT_EQ(loader_.loadButtonPicture("shape.svg", 0, style(), false).pixel(16, 16),
              qRgb(0, 255, 0));
  }
}

// Pictures of any size fill the button square, scaled smoothly: a fine
// checkerboard becomes grey, a wide picture is stretched to the bottom row.
TEST_F(ButtonPicturesTest, PicturesFillTheButtonSquareSmoothly) {
  // A one-pixel checkerboard halved from 64 to 32 averages black and white, so smooth scaling
  // gives a grey of about 128 at the centre.
  QImage checks(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      checks.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  // Left half red, right half blue. Stretched from 48×24 to 32×32 with no kept aspect, red reaches
  // the bottom-left at (2,30) and blue the top-right at (29,1).
  QImage wide(48, 24, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  for (int y = 0; y < 24; ++y) {
    for (int x = 24; x < 48; ++x) wide.setPixel(x, y, qRgb(0, 0, 255));
  }
  for (const char* name : {"checks.png", "checks.bmp", "checks.xpm"}) {
    ASSERT_TRUE(checks.save(rig_.path(name))) << name;
  }
  ASSERT_TRUE(wide.save(rig_.path("wide.png")));
  ASSERT_TRUE(
      testkit::writeFixture(rig_.path("wide.svg"),
                            "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                            "<rect width='10' height='10' fill='#ff0000'/>"
                            "<rect x='10' width='10' height='10' fill='#0000ff'/></svg>"));
  for (const char* name : {"checks.png", "checks.bmp", "checks.xpm"}) {
    const QImage image = loader_.loadButtonPicture(name, 0, style(), false);
    ASSERT_EQ(image.size(), QSize(32, 32)) << name;
    EXPECT_NEAR(qGray(image.pixel(16, 16)), 128, 2) << name;
  }
  for (const char* name : {"wide.png", "wide.svg"}) {
    if (!QImageReader(rig_.path(name)).canRead()) continue;  // no SVG plugin
    const QImage image = loader_.loadButtonPicture(name, 0, style(), false);
    ASSERT_EQ(image.size(), QSize(32, 32)) << name;
    EXPECT_EQ(QColor(image.pixel(2, 30)), QColor(Qt::red)) << name;
    EXPECT_EQ(QColor(image.pixel(29, 1)), QColor(Qt::blue)) << name;
  }
}

// Relative names are read from the program's folder whatever the current
// folder is (commands move it); a bare name found only in the current
// folder is taken for a theme name, which the test theme does not have.
TEST_F(ButtonPicturesTest, RelativeNamesAreReadFromTheProgramFolderOnly) {
  QTemporaryDir elsewhere;
  const QString start = QDir::currentPath();
  // The current folder is moved away from the program folder, and back at the end, so the two can
  // be told apart.
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  ASSERT_TRUE(QDir().mkdir("sub"));
  ASSERT_TRUE(QDir(rig_.dir.path()).mkdir("sub"));
  writePng(rig_.path("beside.png"), Qt::red);
  writePng(rig_.path("sub/beside.png"), Qt::red);
  // Blue files exist only in the current folder; their cases expect failure, so the loader never
  // reads it.
  writePng(QDir(elsewhere.path()).filePath("current.png"), Qt::blue);
  writePng(QDir(elsewhere.path()).filePath("sub/current.png"), Qt::blue);
  struct Case {
    const char* file;
    bool loads;
  } cases[] = {{"beside.png", true},
               {"sub/beside.png", true},
               {"current.png", false},
               {"sub/current.png", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(!loader_.loadButtonPicture(c.file, 0, style(), false).isNull(), c.loads) << c.file;
  }
  // iconFileKind resolves against the current folder itself. "current.png" is a picture there,
  // while "beside.png", absent there, counts as a theme name.
  EXPECT_EQ(iconFileKind("current.png"), IconFileKind::Picture) << "a file of the current folder";
  EXPECT_EQ(iconFileKind("beside.png"), IconFileKind::ThemeName) << "no file in the current folder";
  QDir::setCurrent(start);
}

TEST_F(ButtonPicturesTest, PicturesLoadFromTheirContentsWhateverTheirNamesSay) {
  struct Case {
    const char* file;
    const char* format;  // what the bytes are
    QColor colour;
  } cases[] = {
      {"plain.png", "PNG", Qt::red},      {"bitmap.png", "BMP", Qt::green},
      {"ping.bmp", "PNG", Qt::blue},      {"pixmap.xpm", "PNG", Qt::cyan},
      {"really.xpm", "XPM", Qt::magenta}, {"SHOUT.PNG", "PNG", Qt::yellow},
  };
  for (const Case& c : cases) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(c.colour);
    ASSERT_TRUE(image.save(rig_.path(c.file), c.format)) << c.file;
    // iconImage is called directly on the full path. "ping.bmp" holds PNG bytes and still yields
    // blue, so the format comes from the contents.
    const QImage loaded = iconImage(rig_.path(c.file), 0, 32);
    ASSERT_EQ(loaded.size(), QSize(32, 32)) << c.file;
    EXPECT_EQ(loaded.pixel(16, 16), c.colour.rgb()) << c.file;
  }
  // JPEG bytes under a PNG name, when Qt's JPEG plugin is installed.
  QImage photo(20, 20, QImage::Format_RGB32);
  photo.fill(Qt::white);
  if (photo.save(rig_.path("photo.png"), "JPEG")) {
    EXPECT_EQ(qGray(iconImage(rig_.path("photo.png"), 0, 32).pixel(16, 16)), 255);
  }
}

TEST_F(ButtonPicturesTest, SpecialNamesAreDrawnEvenBesideAFileOfTheirName) {
  for (const char* name : {"Date", "Text:Hi"}) {
    // A red file named exactly like the special name sits in the program folder.
    writePng(rig_.path(name), Qt::red);
    const QImage image = loader_.loadButtonPicture(name, 0, style(), false);
    ASSERT_FALSE(image.isNull()) << name;
    // A yellow corner means the special drawing won over the red file.
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::yellow).rgb()) << name << ": the face, not the file";
  }
}

TEST_F(ButtonPicturesTest, TruncatedAndGarbageFilesHaveNoIcons) {
  writeIco(rig_.path("good.ico"));
  QFile good(rig_.path("good.ico"));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  // Cuts of 0, 6 and 22 bytes: nothing, the 6-byte ICO header alone, then the header and one
  // 16-byte directory entry, none reaching image data.
  for (int cut : {0, 6, 22}) {
    QFile bad(rig_.path(QStringLiteral("cut%1.ico").arg(cut)));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(bytes.left(cut));
    bad.close();
    EXPECT_TRUE(iconImage(bad.fileName(), 0, 32).isNull()) << cut;
  }
  QFile garbage(rig_.path("garbage.ico"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // 300 bytes with no valid header, so the file counts no icons at all.
  garbage.write(QByteArray(300, '\xAB'));
  garbage.close();
  EXPECT_EQ(iconCount(garbage.fileName()), 0);
  EXPECT_TRUE(iconImage(garbage.fileName(), 0, 32).isNull());
}

TEST_F(ButtonPicturesTest, FailuresAreReportedTogetherOnce) {
  // Buttons 0 to 3; loadAll never touches button 0.
  ButtonTable buttons(4);
  buttons[1].icon = {"missing.png", 0, "Gone"};
  buttons[2].icon = {"Date", 0, "Today"};
  // program.exe is never written, so it fails; its tooltip's comma shows up unchanged in the
  // warning line.
  buttons[3].icon = {"program.exe", 7, "Tool, then more"};
  rig_.prompts.expectMessage("Could not load some images. Please edit the following lines in ",
                             Answer::Ok, 31991);
  // Date is drawn, so only buttons 1 and 3 fail, in table order, under one prompt with help 31991.
  EXPECT_EQ(loader_.loadAll(buttons, style()), std::vector<int>({1, 3}));
  const QString text = rig_.prompts.prompts().back().text;
  EXPECT_TRUE(
      text.endsWith("\r\n\r\nIcon=missing.png,0,Gone\r\nIcon=program.exe,7,Tool, then more\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(rig_.state.settings.configFile));
  EXPECT_FALSE(buttons[2].picture.isNull());

  rig_.prompts.expectMessage("Error loading specified picture.", Answer::Ok, 31993);
  // With warn set, a failure prompts at once. drawing.wmf has no slash and is no file in the
  // program folder, so it is looked up as a theme name and fails.
  EXPECT_TRUE(loader_.loadButtonPicture("drawing.wmf", 0, style(), true).isNull());
}

TEST_F(ButtonPicturesTest, RedrawLiveTouchesOnlyLiveIcons) {
  ButtonTable buttons(4);
  buttons[1].icon = {"Text:Hello", 0, ""};
  buttons[2].icon = {"Date", 0, ""};
  buttons[3].icon = {"24 Hour Time", 0, ""};
  // Text:Hello is special but not live, so it is skipped and stays null; Date and 24 Hour Time are
  // redrawn.
  EXPECT_EQ(loader_.redrawLive(buttons, style()), std::vector<int>({2, 3}));
  EXPECT_TRUE(buttons[1].picture.isNull());
}

}  // namespace
}  // namespace pegrl32

// The bar's screenshots: pegrl32_scene shows each scene on an X server of
// its own (Xvfb, openbox) and writes build/screenshots/pegrl32-*.png in
// the source tree.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <cstdlib>

namespace {

QString screenshotFolder() {
  const QString source = qEnvironmentVariable("SITELOFT_SOURCE_DIR");
  return (source.isEmpty() ? QDir::currentPath() : source) + QStringLiteral("/build/screenshots");
}

// Runs one scene; the PNG it wrote, or a null image.
QImage runScene(const QString& scene) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return {};
  const QString source = qEnvironmentVariable("SITELOFT_SOURCE_DIR", QDir::currentPath());
  QDir().mkpath(screenshotFolder());
  const QString png = screenshotFolder() + QStringLiteral("/pegrl32-") + scene + ".png";
  QFile::remove(png);
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(source + QStringLiteral("/tools/x11-run"),
          {QStringLiteral("--screen"), QStringLiteral("800x600x24"), QStringLiteral(PEGRL32_SCENE),
           scene, png});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  return QImage(png);
}

// The number of distinct colours along row y between x0 and x1.
int coloursAlong(const QImage& image, int y, int x0, int x1) {
  QSet<QRgb> seen;
  for (int x = x0; x < x1; ++x) seen.insert(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST(BarScreenshotX11, EachLocationShowsTheBarAtItsEdge) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  // Where a piece of the bar must show: a row or column that crosses it.
  struct Case {
    const char* scene;
    bool horizontal;
    int at;  // the row (horizontal) or column crossing the bar
  } cases[] = {
      {"bar-top", true, 17},   {"bar-bottom", true, 600 - 18}, {"bar-right", false, 800 - 18},
      {"bar-left", false, 17}, {"bar-float-h", true, 137},     {"bar-float-v", false, 177},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const QImage image = runScene(QString::fromLatin1(c.scene));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(800, 600));
    // The buttons' pictures and bevels make many colours along the bar.
    int colours = 0;
    if (c.horizontal) {
      colours = coloursAlong(image, c.at, 0, 800);
    } else {
      QImage column = image.copy(c.at, 0, 1, 600).transformed(QTransform().rotate(90));
      colours = coloursAlong(column, 0, 0, column.width());
    }
    EXPECT_GT(colours, 8);
  }
}

}  // namespace

namespace {

TEST(MenusScreenshotX11, SpecialIconsAreDrawnInTheirButtons) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QImage image = runScene(QStringLiteral("special-icons"));
  ASSERT_FALSE(image.isNull());
  // Text in the buttons: dark pixels inside the bar's first rows.
  int dark = 0;
  for (int y = 2; y < 34; ++y) {
    for (int x = 40; x < 300; ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  EXPECT_GT(dark, 100);
}

// Pictures the bar reads itself: a metafile drawing and icons of NE files.
// Each fixture colour shows in the bar at the top of the screen.
TEST(MenusScreenshotX11, MetafileAndNeIconsAreDrawnInTheirButtons) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QImage image = runScene(QStringLiteral("picture-files"));
  ASSERT_FALSE(image.isNull());
  struct Case {
    const char* what;
    QColor colour;
  } cases[] = {
      {"metafile sky", QColor(120, 190, 240)},  {"metafile roof", QColor(200, 60, 50)},
      {"library icon 0", QColor(190, 40, 160)}, {"library icon 1", QColor(20, 140, 140)},
      {"program icon", QColor(230, 120, 20)},
  };
  for (const Case& c : cases) {
    int near = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        near += std::abs(p.red() - c.colour.red()) + std::abs(p.green() - c.colour.green()) +
                    std::abs(p.blue() - c.colour.blue()) <
                12;
      }
    }
    EXPECT_GT(near, 10) << c.what;
  }
}

TEST(MenusScreenshotX11, MainMenuOpensAboveABottomBar) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QImage image = runScene(QStringLiteral("main-menu"));
  ASSERT_FALSE(image.isNull());
  // Above the bar (rows 564..599) the menu covers the black desktop.
  int lit = 0;
  for (int x = 0; x < 200; ++x) lit += qGray(image.pixel(x, 550)) > 100;
  EXPECT_GT(lit, 100);
}

}  // namespace

namespace {

TEST(TipsScreenshotX11, TipAndSplash) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  // The tip of button 3 below a top bar: something drawn below the bar.
  const QImage tip = runScene(QStringLiteral("tip"));
  ASSERT_FALSE(tip.isNull());
  int lit = 0;
  for (int y = 40; y < 100; ++y) {
    for (int x = 100; x < 250; ++x) lit += qGray(tip.pixel(x, y)) > 100;
  }
  EXPECT_GT(lit, 100);
  // The splash in the middle, one third down.
  const QImage splash = runScene(QStringLiteral("splash"));
  ASSERT_FALSE(splash.isNull());
  EXPECT_GT(qGray(splash.pixel(400, (600 - 71) / 3 + 35)), 100);
  // The About window in the middle of the screen.
  const QImage about = runScene(QStringLiteral("about"));
  ASSERT_FALSE(about.isNull());
  EXPECT_GT(qGray(about.pixel(400, 300)), 100);
}

}  // namespace

namespace {

TEST(SectionEditorScreenshotX11, IconChooser) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  // The chooser one button width from the left, centred down: its white
  // preview box holds coloured icons.
  const QImage image = runScene(QStringLiteral("icon-chooser"));
  ASSERT_FALSE(image.isNull());
  int most = 0;
  for (int y = 200; y < 400; ++y) most = std::max(most, coloursAlong(image, y, 36, 500));
  EXPECT_GT(most, 8);
}

TEST(SectionEditorScreenshotX11, SectionEditor) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  // The editor centred on the screen: light controls over the black desktop.
  const QImage image = runScene(QStringLiteral("section-editor"));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(qGray(image.pixel(400, 300)), 100);
  EXPECT_GT(coloursAlong(image, 300, 150, 650), 4);
}

}  // namespace

namespace {

TEST(OptionsScreenshotX11, EachPageOfTheDialog) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  for (const char* page :
       {"general", "viewer", "startup", "appearance", "confirmation", "colours"}) {
    SCOPED_TRACE(page);
    const QImage image = runScene(QStringLiteral("options-") + QString::fromLatin1(page));
    ASSERT_FALSE(image.isNull());
    // The dialog covers the middle of the black desktop.
    int lit = 0;
    for (int x = 300; x < 500; ++x) lit += qGray(image.pixel(x, 300)) > 100;
    EXPECT_GT(lit, 100);
  }
}

}  // namespace

namespace {

TEST(ButtonSetupScreenshotX11, WindowBesideTheChooser) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QImage image = runScene(QStringLiteral("button-setup"));
  ASSERT_FALSE(image.isNull());
  // The window right of the bar, and the bar's selected button framed red.
  int lit = 0;
  for (int x = 200; x < 500; ++x) lit += qGray(image.pixel(x, 250)) > 100;
  EXPECT_GT(lit, 100);
  int red = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 40; ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
  }
  EXPECT_GT(red, 20);
}

}  // namespace

namespace {

TEST(RunDialogScreenshotX11, BothLayoutsAndTheImport) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  // The command line centred on the black desktop: the full layout reaches
  // further down than the compact one.
  auto litRows = [](const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += qGray(image.pixel(400, y)) > 100;
    return rows;
  };
  const QImage compact = runScene(QStringLiteral("command-line-compact"));
  const QImage full = runScene(QStringLiteral("command-line-full"));
  ASSERT_FALSE(compact.isNull());
  ASSERT_FALSE(full.isNull());
  EXPECT_GT(litRows(compact), 80);
  EXPECT_GT(litRows(full), litRows(compact) + 40);

  // The import at the left edge, its item's picture among its controls.
  const QImage import = runScene(QStringLiteral("import"));
  ASSERT_FALSE(import.isNull());
  int most = 0;
  for (int y = 40; y < 300; ++y) most = std::max(most, coloursAlong(import, y, 0, 320));
  EXPECT_GT(most, 8);
}

}  // namespace

#pragma once
// For the screenshot suites: runs sitlog_screens on a route in the current
// folder (seed it first with app/data/sample_data_for_test.h) on an X
// server of its own with openbox managing the windows, and checks the
// picture it wrote to build/screenshots/<route>.png in the source tree (a
// test run leaves the committed pictures in docs/screenshots/ alone; copy
// one there when a window changed on purpose).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSize>
#include <cstdlib>
#include <string>

namespace sitlog::screens {

// Where sitlog_screens writes the picture of `route`.
inline QString PictureOf(const std::string& route) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  EXPECT_NE(root, nullptr) << "ctest sets SITELOFT_SOURCE_DIR";
  return QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/build/screenshots/") +
         QString::fromStdString(route) + QStringLiteral(".png");
}

// Runs the route, its picture going to `png`; returns what it printed on
// standard output (its messages go to the test's standard error).
inline QByteArray RunRoute(const std::string& route, const QString& png) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  EXPECT_NE(root, nullptr) << "ctest sets SITELOFT_SOURCE_DIR";
  if (root == nullptr) return {};
  const QString x11Run = QString::fromLocal8Bit(root) + QStringLiteral("/tools/x11-run");
  QFile::remove(png);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // SITLOG_INI_DIR too
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A screen of its own, larger than the frame's designed size, and a
  // window manager as on a desktop.
  child.start(x11Run,
              {QStringLiteral("--screen"), QStringLiteral("1280x1024x24"), QStringLiteral("--wm"),
               QStringLiteral(SITLOG_SCREENS), QString::fromStdString(route), png});
  EXPECT_TRUE(child.waitForFinished(180000)) << route;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << route;
  EXPECT_EQ(child.exitCode(), 0) << route;
  return child.readAllStandardOutput();
}

// Runs the route and returns its picture (null when none was written).
inline QImage TakeScreenshot(const std::string& route) {
  const QString png = PictureOf(route);
  RunRoute(route, png);
  return QImage(png);
}

// Something was drawn: more than a few distinct colours on a grid of
// samples.
inline int DistinctColours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y));
  }
  return static_cast<int>(seen.size());
}

inline void ExpectPicture(const QImage& image, QSize size, const std::string& route) {
  ASSERT_FALSE(image.isNull()) << route << ": no picture";
  EXPECT_EQ(image.size(), size) << route;
  EXPECT_GT(DistinctColours(image), 8) << route << ": blank";
}

}  // namespace sitlog::screens

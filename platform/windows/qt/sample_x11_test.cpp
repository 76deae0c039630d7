// The sample program on a real X server: it opens its frame with two MDI
// children and writes build/screenshots/sample.png.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace windows::qt {
namespace {

TEST(SampleScreenshotX11, WritesTheFramesPicture) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QString x11Run =
      qEnvironmentVariable("SITELOFT_SOURCE_DIR") + QStringLiteral("/tools/x11-run");
  const QString png = QStringLiteral(WINDOWS_QT_SCREENSHOT);
  QFile::remove(png);
  QProcess sample;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  sample.setProcessEnvironment(env);
  sample.setProcessChannelMode(QProcess::ForwardedChannels);
  // A screen of its own, large enough for the frame at its designed size.
  sample.start(x11Run, {QStringLiteral("--screen"), QStringLiteral("1400x900x24"),
                        QStringLiteral(WINDOWS_QT_SAMPLE), QStringLiteral("--screenshot"), png});
  ASSERT_TRUE(sample.waitForFinished(120000));
  EXPECT_EQ(sample.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sample.exitCode(), 0);
  QImage image(png);
  ASSERT_FALSE(image.isNull()) << png.toStdString();
  EXPECT_GT(image.width(), 600);
  EXPECT_GT(image.height(), 200);
  // Not one flat colour: something was drawn.
  const QRgb first = image.pixel(0, image.height() / 2);
  bool varied = false;
  for (int x = 0; x < image.width() && !varied; x += 7)
    varied = image.pixel(x, image.height() / 2) != first;
  EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace windows::qt

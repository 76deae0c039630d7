/*
 * Tests the viewer against the shipped help file, and the on-demand wrapper through a recording
 * fake. A third test scans the launcher's own sources for context numbers and checks that the
 * shipped file has an anchor for each one.
 */
#include "launcher/platform/help_viewer.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "launcher/platform/on_demand_help.h"
#include "launcher/testkit/recording_help.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

QString shippedHelp() {
  QFile f(QStringLiteral(PEGRL32_HELP_FILE));
  // EXPECT rather than ASSERT: a missing file fails the test but still returns empty text, so the
  // anchor checks that follow also fail.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

TEST(HelpViewer, ContextShowsItsAnchorAndUnknownShowsContents) {
  HelpViewer viewer(QStringLiteral(PEGRL32_HELP_FILE));
  viewer.showContext(20000);
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.currentAnchor(), QStringLiteral("ctx20000"));
  // 12345 has no anchor in the shipped file, so the viewer falls back to contents.
  viewer.showContext(12345);
  EXPECT_EQ(viewer.currentAnchor(), QStringLiteral("contents"));
  viewer.showContext(31977);
  // After a context was shown, the Contents button has to move back to "contents".
  testkit::clickWidget(&viewer, QStringLiteral("contents"));
  EXPECT_EQ(viewer.currentAnchor(), QStringLiteral("contents"));
  testkit::clickWidget(&viewer, QStringLiteral("close"));
  EXPECT_FALSE(viewer.isVisible());
}

// The viewer is made at the first request only, once, and a close before
// it makes nothing.
TEST(HelpViewer, OnDemandMakesTheViewerAtTheFirstRequest) {
  int made = 0;
  testkit::RecordingHelp* viewer = nullptr;
  // The factory counts how often it is called and keeps a raw pointer to the port it hands over,
  // so the calls can be read after OnDemandHelp takes ownership.
  OnDemandHelp help([&]() -> std::unique_ptr<HelpPort> {
    ++made;
    auto port = std::make_unique<testkit::RecordingHelp>();
    viewer = port.get();
    return port;
  });
  help.close();
  EXPECT_EQ(made, 0);
  help.showContext(31977);
  help.showContents();
  help.close();
  EXPECT_EQ(made, 1);
  using Call = testkit::RecordingHelp::Call;
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->calls(),
            (std::vector<Call>{{Call::Context, 31977}, {Call::Contents, 0}, {Call::Close, 0}}));
}

TEST(HelpViewer, MissingFileStillShowsAWindow) {
  HelpViewer viewer(QStringLiteral("/nonexistent/pegrl32.html"));
  viewer.showContext(20000);
  EXPECT_TRUE(viewer.isVisible());
  // The unreadable file leaves the anchor set empty, so even a known context falls back to
  // contents.
  EXPECT_EQ(viewer.currentAnchor(), QStringLiteral("contents"));
}

// Every help context that the launcher's code passes has its anchor.
TEST(HelpViewer, ShippedFileHasEveryContext) {
  const QSet<QString> anchors = htmlAnchors(shippedHelp());
  EXPECT_TRUE(anchors.contains(QStringLiteral("contents")));
  // These contexts are required even if no source file mentions them.
  QSet<int> contexts{20000};
  for (int n = 31957; n <= 32000; ++n) contexts.insert(n);
  // Matches whole-word 20000 and 31900 to 32099, so any such number in a source file counts as a
  // context, whatever it stands for.
  static const QRegularExpression number(QStringLiteral("\\b(319\\d\\d|320\\d\\d|20000)\\b"));
  QDirIterator it(QStringLiteral(PEGRL32_LAUNCHER_SOURCE_DIR),
                  {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    const QString file = it.next();
    // Test code is skipped so that only numbers from the launcher's own code become required
    // anchors.
    if (file.endsWith(QStringLiteral("_test.cpp")) || file.contains(QStringLiteral("/testkit/"))) {
      continue;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ++files;
    for (auto m = number.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
      contexts.insert(m.next().captured(1).toInt());
    }
  }
  // Keeps a wrong source folder, which would make an empty scan, from passing unnoticed.
  EXPECT_GT(files, 10);
  for (int context : contexts) {
    EXPECT_TRUE(anchors.contains(contextAnchor(context))) << context;
  }
}

}  // namespace
}  // namespace pegrl32

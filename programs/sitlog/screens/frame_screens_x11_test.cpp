// Where the frame and the browse stand over several starts and exits on a
// real X server with a window manager: an untouched frame starts where it
// ended, and a frame left above the screen comes back with its title bar
// on the screen; a child of a maximized frame keeps its size.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

struct Placement {
  QRect client;  // the frame without the window manager's decoration
  QRect outer;   // with it
  QRect child;   // the browse inside the frame's area
};

QRect RectAt(const QStringList& words, const QString& name) {
  const qsizetype at = words.indexOf(name);
  if (at < 0 || at + 4 >= words.size()) return {};
  return QRect(words[at + 1].toInt(), words[at + 2].toInt(), words[at + 3].toInt(),
               words[at + 4].toInt());
}

// Starts SITLOG on `route`, which prints the placement and ends the program
// as a user would.
Placement Start(const testing::TestEnvironment& env, const std::string& route) {
  const QString out = QString::fromUtf8(RunRoute(route, QString::fromStdString(env / "start.png")));
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) != QStringLiteral("placement")) continue;
    return {RectAt(words, QStringLiteral("client")), RectAt(words, QStringLiteral("outer")),
            RectAt(words, QStringLiteral("child"))};
  }
  ADD_FAILURE() << route << " printed no placement: " << out.toStdString();
  return {};
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

void ExpectSameWithinAPixel(const QRect& a, const QRect& b, const std::string& what) {
  EXPECT_NEAR(a.x(), b.x(), 1) << what << ": " << Text(a) << " against " << Text(b);
  EXPECT_NEAR(a.y(), b.y(), 1) << what << ": " << Text(a) << " against " << Text(b);
  EXPECT_NEAR(a.width(), b.width(), 1) << what << ": " << Text(a) << " against " << Text(b);
  EXPECT_NEAR(a.height(), b.height(), 1) << what << ": " << Text(a) << " against " << Text(b);
}

TEST(FramePlacementX11, AnUntouchedFrameStartsWhereItEnded) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const Placement first = Start(env, "frame-placement");
  ASSERT_FALSE(first.client.isEmpty());
  EXPECT_GE(first.outer.top(), 0) << "the title bar is on the screen";
  // The browse stands inside the frame's area.
  const QRect area(QPoint(0, 0), first.client.size());
  EXPECT_TRUE(area.contains(first.child)) << Text(first.child) << " in " << Text(first.client);
  for (int restart = 1; restart <= 5; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    const Placement again = Start(env, "frame-placement");
    ExpectSameWithinAPixel(again.client, first.client, "frame");
    ExpectSameWithinAPixel(again.child, first.child, "browse");
  }
}

TEST(FramePlacementX11, AMaximizedAndRestoredFrameStartsWhereItStoodBefore) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const Placement first = Start(env, "frame-placement");
  ASSERT_FALSE(first.client.isEmpty());
  const Placement restored = Start(env, "frame-maximized-restored");
  ExpectSameWithinAPixel(restored.client, first.client, "restored frame");
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    const Placement next = Start(env, "frame-placement");
    EXPECT_GE(next.outer.top(), 0) << Text(next.outer);
    ExpectSameWithinAPixel(next.client, first.client, "frame");
  }
}

TEST(FramePlacementX11, AFrameLeftAboveTheScreenComesBackWithItsTitleBar) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const Placement dragged = Start(env, "frame-dragged-up");
  ASSERT_LT(dragged.outer.top(), 0) << "the drag did not take the frame above the screen";
  const Placement next = Start(env, "frame-placement");
  EXPECT_GE(next.outer.top(), 0) << Text(next.outer);
  EXPECT_NEAR(next.client.width(), dragged.client.width(), 1);
  EXPECT_NEAR(next.client.height(), dragged.client.height(), 1);
  EXPECT_NEAR(next.client.x(), dragged.client.x(), 1);
}

// A child larger than the frame's restored area, left in a maximized frame,
// keeps its size: it is not fitted to the area the frame has before the
// window manager maximizes it.
TEST(FramePlacementX11, AChildOfAMaximizedFrameKeepsItsSize) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const Placement first = Start(env, "frame-maximized-large-child");
  ASSERT_GT(first.child.width(), 1000) << Text(first.child);
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    const Placement again = Start(env, "frame-placement");
    ExpectSameWithinAPixel(again.client, first.client, "frame");
    ExpectSameWithinAPixel(again.child, first.child, "browse");
  }
}

}  // namespace
}  // namespace sitlog::screens

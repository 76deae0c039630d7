// The frame's Window menu and a menu title's message on a real X server
// with a window manager, the pointer moved and clicked through the
// server: Cascade keeps each child's size (shrunk only to fit the area)
// and steps them a title bar apart; Tile fills the area; the Help title's
// message goes when the pointer leaves the menu bar or the menu closes.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

// What the route printed: its lines split into words.
std::vector<QStringList> Lines(const testing::TestEnvironment& env, const std::string& route) {
  const QString out =
      QString::fromUtf8(RunRoute(route, QString::fromStdString(env / (route + ".png"))));
  std::vector<QStringList> lines;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    lines.push_back(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  }
  return lines;
}

struct Arrangement {
  QSize area;
  int title = 0;
  std::vector<QRect> children;  // the bottom of the stack first
};

// The children printed as `what`, with the area printed before them.
Arrangement Find(const std::vector<QStringList>& lines, const QString& what) {
  Arrangement found;
  Arrangement last_area;
  for (const QStringList& words : lines) {
    if (words.value(0) == QStringLiteral("area") && words.size() == 5) {
      last_area = {QSize(words[1].toInt(), words[2].toInt()), words[4].toInt(), {}};
    } else if (words.value(0) == what && words.size() == 5) {
      if (found.children.empty()) found = last_area;
      found.children.emplace_back(words[1].toInt(), words[2].toInt(), words[3].toInt(),
                                  words[4].toInt());
    }
  }
  return found;
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(WindowMenuX11, CascadeKeepsEachChildsSizeAndTileFillsTheArea) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "window-cascade-tile");
  const Arrangement before = Find(lines, QStringLiteral("before"));
  const Arrangement cascaded = Find(lines, QStringLiteral("cascaded"));
  const Arrangement tiled = Find(lines, QStringLiteral("tiled"));
  ASSERT_EQ(before.children.size(), 2u);
  ASSERT_EQ(cascaded.children.size(), 2u);
  ASSERT_EQ(tiled.children.size(), 2u);
  ASSERT_GT(cascaded.title, 0);

  // Cascade: a stack from the area's corner, a title bar apart; the order
  // of the stack is kept, and so is each child's size where it fits.
  const int step = cascaded.children[1].y();
  EXPECT_GE(step, cascaded.title) << "a title bar's height apart";
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("child " + std::to_string(i) + ": " + Text(before.children[i]) + " -> " +
                 Text(cascaded.children[i]));
    const int offset = static_cast<int>(i) * step;
    EXPECT_EQ(cascaded.children[i].topLeft(), QPoint(offset, offset));
    EXPECT_EQ(cascaded.children[i].width(),
              std::min(before.children[i].width(), cascaded.area.width() - offset));
    EXPECT_EQ(cascaded.children[i].height(),
              std::min(before.children[i].height(), cascaded.area.height() - offset));
  }

  // Tile: the children share the whole area.
  const QRect space(QPoint(0, 0), tiled.area);
  QRect covered;
  long long sum = 0;
  for (const QRect& child : tiled.children) {
    EXPECT_TRUE(space.contains(child)) << Text(child) << " in " << Text(space);
    covered |= child;
    sum += static_cast<long long>(child.width()) * child.height();
  }
  EXPECT_EQ(covered, space);
  EXPECT_GE(sum, static_cast<long long>(space.width()) * space.height());
}

TEST(MenuMessageX11, TheHelpTitlesMessageGoesWhenThePointerLeavesOrTheMenuCloses) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "menu-title-message");
  std::vector<std::string> seen;
  for (const QStringList& words : lines) seen.push_back(words.join(QLatin1Char(' ')).toStdString());
  const std::vector<std::string> expected = {"left-into-area \"\"", "left-upwards \"\"",
                                             "menu-closed \"\"", "escaped-and-left \"\""};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace sitlog::screens

// A new user's first session on a real X server with a window manager,
// the pointer and the keys moved through the server: lists show what other
// windows changed, the viewers scroll, the location form takes typing at
// once, windows reopen as they closed, Enter presses the default button,
// and a form over a maximized browse is an ordinary child.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/data/sample_data_for_test.h"
#include "app/data/test_environment_for_test.h"
#include "programs/sitlog/screens/screens_test_support.h"

namespace sitlog::screens {
namespace {

// What the route printed: its lines split into words.
std::vector<QStringList> Lines(const testing::TestEnvironment& env, const std::string& route) {
  // RunRoute is given the route's name and a .png path inside the test environment named after it;
  // what the route printed comes back as bytes and is read as UTF-8.
  const QString out =
      QString::fromUtf8(RunRoute(route, QString::fromStdString(env / (route + ".png"))));
  std::vector<QStringList> lines;
  // SkipEmptyParts drops blank lines and runs of spaces, so "opened rows 40 first 0" becomes five
  // words with the tag first.
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    lines.push_back(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  }
  return lines;
}

// The first line that begins with `what`, without that word (empty when
// there is none).
QStringList Line(const std::vector<QStringList>& lines, const QString& what) {
  for (const QStringList& words : lines) {
    // value(0) gives an empty string for an empty list, so no size check is needed; mid(1) drops
    // the tag.
    if (words.value(0) == what) return words.mid(1);
  }
  // The failure is recorded but the test goes on; the empty list then makes ValueOf give -1 and a
  // join give an empty string.
  ADD_FAILURE() << "nothing printed as " << what.toStdString();
  return {};
}

// The number after `name` in `words`, -1 when it is missing.
int ValueOf(const QStringList& words, const QString& name) {
  const qsizetype at = words.indexOf(name);
  // In "rows 40 first 0", "rows" gives 40. A name that is the last word, or is absent, gives -1. A
  // word that is not a number gives 0 through toInt.
  return at >= 0 && at + 1 < words.size() ? words[at + 1].toInt() : -1;
}

TEST(FirstSessionX11, TheLocationBrowseShowsAChangeMadeElsewhereWhenItIsClicked) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "stale-browse");
  std::vector<std::string> categories;
  for (const QStringList& words : lines) {
    if (words.value(0) == QStringLiteral("category")) {
      // The words after the tag are joined again so that a category name of several words compares
      // whole.
      categories.push_back(words.mid(1).join(QLatin1Char(' ')).toStdString());
    }
  }
  ASSERT_FALSE(categories.empty()) << "the browse listed nothing";
  EXPECT_NE(std::find(categories.begin(), categories.end(), "Headlines"), categories.end())
      << "the renamed category is not shown";
  EXPECT_EQ(std::find(categories.begin(), categories.end(), "News"), categories.end())
      << "the old category name is still shown";
}

TEST(FirstSessionX11, TheReadMeViewerScrollsThroughEveryLine) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "viewer-scroll");
  const QStringList opened = Line(lines, QStringLiteral("opened"));
  const int rows = ValueOf(opened, QStringLiteral("rows"));
  // The last visible row must come before the final row, so the text overflows the list: rows 40
  // with last 19 passes. Without overflow the scrolling checks below mean nothing, hence ASSERT.
  ASSERT_GT(rows, ValueOf(opened, QStringLiteral("last")) + 1) << "the text fits the list";
  EXPECT_EQ(ValueOf(opened, QStringLiteral("first")), 0);
  EXPECT_EQ(ValueOf(opened, QStringLiteral("bar")), 1) << "no scroll bar";
  // With 40 rows, End must leave row 39 as the last one shown.
  EXPECT_EQ(ValueOf(Line(lines, QStringLiteral("end")), QStringLiteral("last")), rows - 1)
      << "End does not show the last line";
  EXPECT_GT(ValueOf(Line(lines, QStringLiteral("page-down")), QStringLiteral("first")), 0)
      << "Page Down and Down do not move through the text";
  EXPECT_GT(ValueOf(Line(lines, QStringLiteral("wheel")), QStringLiteral("first")), 0)
      << "the wheel does not move through the text";
  // The list must grow by more than half: an opened height of 200 needs a maximized height above
  // 300, with integer division.
  EXPECT_GT(ValueOf(Line(lines, QStringLiteral("maximized")), QStringLiteral("height")),
            ValueOf(opened, QStringLiteral("height")) * 3 / 2)
      << "the list does not grow with the maximized viewer";
}

TEST(FirstSessionX11, TheLocationFormTakesTypingInItsLocationEntryAtOnce) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "form-focus");
  // The whole focus line must be exactly "3".
  EXPECT_EQ(Line(lines, QStringLiteral("focus")).join(QLatin1Char(' ')), QStringLiteral("3"))
      << "the location entry (field 3) does not have the focus";
  // The entry's text is printed in quotes, so this checks that the typed text arrived whole, with
  // nothing before or after it.
  EXPECT_EQ(Line(lines, QStringLiteral("location")).join(QLatin1Char(' ')),
            QStringLiteral("\"www\""));
}

// Each child's rectangle by its label (the last printed of a label wins,
// the newest window's).
std::map<std::string, QRect> Children(const std::vector<QStringList>& lines) {
  std::map<std::string, QRect> children;
  for (const QStringList& words : lines) {
    // A child line needs the tag, a label and four numbers (x, y, width, height); shorter lines
    // are skipped.
    if (words.value(0) != QStringLiteral("child") || words.size() < 6) continue;
    children[words[1].toStdString()] =
        QRect(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt());
  }
  return children;
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(FirstSessionX11, UntouchedWindowsReopenAsTheyClosed) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  // Every run of the route below uses the same environment, and each restart is compared against
  // this first run.
  const std::map<std::string, QRect> first = Children(Lines(env, "untouched-children"));
  // Exactly three distinct labels must be printed.
  ASSERT_EQ(first.size(), 3u) << "the browse, the category browse and the viewer";
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE("restart " + std::to_string(restart));
    const std::map<std::string, QRect> again = Children(Lines(env, "untouched-children"));
    for (const auto& [label, rect] : first) {
      const auto it = again.find(label);
      // ASSERT returns from the whole test, so one missing label ends every remaining comparison.
      ASSERT_NE(it, again.end()) << label;
      EXPECT_EQ(it->second, rect) << label << ": " << Text(it->second) << " against " << Text(rect);
    }
  }
}

TEST(FirstSessionX11, EnterPressesTheDefaultButton) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "enter-presses-default");
  // The route prints "0" here when the picker has closed through its default button.
  EXPECT_EQ(Line(lines, QStringLiteral("picker-open")).join(QLatin1Char(' ')), QStringLiteral("0"))
      << "Enter did not press \"&Select\" in the category picker";
  const QStringList find = Line(lines, QStringLiteral("find-open"));
  EXPECT_EQ(find.value(0), QStringLiteral("0")) << "Enter did not press \"Find\"";
  // The line number after "selected" must be above 1, so an ordinary first row does not count as a
  // find.
  EXPECT_GT(ValueOf(find, QStringLiteral("selected")), 1) << "no line was found";
}

TEST(FirstSessionX11, AFormOverAMaximizedBrowseIsAnOrdinaryChild) {
  testing::TestEnvironment env;
  testing::Seed(testing::SampleDatabase());
  const std::vector<QStringList> lines = Lines(env, "form-over-maximized");
  const QStringList form = Line(lines, QStringLiteral("form"));
  const QStringList designed = Line(lines, QStringLiteral("designed"));
  // The form line must have at least four words, since form[2] and form[3] are read below. The
  // designed line must be exactly a width and a height.
  ASSERT_GE(form.size(), 8);
  ASSERT_EQ(designed.size(), 2);
  EXPECT_EQ(ValueOf(form, QStringLiteral("maximized")), 0) << "the form is maximized";
  // The "title" value must be above 4 pixels for the form to count as having a caption bar.
  EXPECT_GT(ValueOf(form, QStringLiteral("title")), 4) << "the form has no caption bar";
  // Its size is its design's, with the sub-window's frame around it.
  EXPECT_GE(form[2].toInt(), designed[0].toInt());
  // The frame may add up to 40 pixels of width and up to 80 of height: a design of 400 by 300
  // allows a form from 400 to 440 wide and from 300 to 380 high.
  EXPECT_LE(form[2].toInt(), designed[0].toInt() + 40);
  EXPECT_GE(form[3].toInt(), designed[1].toInt());
  EXPECT_LE(form[3].toInt(), designed[1].toInt() + 80);
}

}  // namespace
}  // namespace sitlog::screens

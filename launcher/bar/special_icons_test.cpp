/*
 * Checks the date-time tokens, the memory and disk texts, the lines of each special icon name and
 * their drawing. It uses one fixed moment and a fake SystemFigures whose load, total and
 * free-space map each case sets.
 */
#include "launcher/bar/special_icons.h"

#include <gtest/gtest.h>

#include "launcher/bar/date_time_format.h"
#include "launcher/bar/system_texts.h"
#include "launcher/testkit/fake_ports.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// A Wednesday at 21:05:09, so the hour differs between 12- and 24-hour form and the hour, minute
// and second are all different.
const QDateTime kNow(QDate(1997, 3, 5), QTime(21, 5, 9));

// MM reads as minutes after an hour and as the month after a day. Backslashes and quotes make
// literals, named formats ignore case, and characters that are not tokens pass through.
TEST(DateTimeFormat, TokensLiteralsAndNamedFormats) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"HH:MM", "21:05"},
      {"DD/MM", "05/03"},
      {"mm:ss", "05:09"},
      {"YYYY", "1997"},
      {"yy", "97"},
      {"d/m", "5/3"},
      {"ddd", "Wed"},
      {"dddd", "Wednesday"},
      {"mmm", "Mar"},
      {"MMMM", "March"},
      {"hh:nn AM/PM", "09:05 PM"},
      {"h:nn a/p", "9:05 p"},
      {"Medium Date", "05-Mar-97"},
      {"Short Time", "21:05"},
      {"medium time", "09:05 PM"},
      {"\\d\\a\\y d", "day 5"},
      {"\"at\" hh", "at 21"},
      {"h.n.s", "21.5.9"},
      {"dd-mm-yyyy hh:mm", "05-03-1997 21:05"},
      {"Q!", "Q!"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDateTime(kNow, c.format), c.text) << c.format;
  // The midnight hour shows as 12 in 12-hour form.
  EXPECT_EQ(formatDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 30)), "h:nn AM/PM"), "12:30 AM");
}

TEST(SystemTexts, MemoryAndDisk) {
  testkit::FakeSystemFigures figures;
  figures.load = 37;
  // A load of 37 gives 63 % free; style 5 adds "Free".
  EXPECT_EQ(freeMemoryPercentText(figures, 3), "63 %");
  EXPECT_EQ(freeMemoryPercentText(figures, 5), "63 % Free");
  figures.total = 16ull << 30;
  // 16 GiB total shows grouped in MB in style 5 and as whole GB in style 3.
  EXPECT_EQ(freeMemoryText(figures, 5), "16,384 MB");
  EXPECT_EQ(freeMemoryText(figures, 3), "16GB");
  struct Disk {
    std::uint64_t kb;
    const char* text;
  } disks[] = {{999, "999KB"}, {1000, "1MB"}, {2ull << 20, "2GB"}, {0, "0KB"}};
  for (const Disk& d : disks) {
    figures.free["/"] = d.kb * 1024;
    EXPECT_EQ(freeDiskSpaceText(figures, "/", 3), d.text) << d.kb;
  }
  figures.free["/"] = 512ull << 20;
  // The empty path reads the "/" entry: 512 MiB is 512 MB, or 524,288 KB in style 6.
  EXPECT_EQ(freeDiskSpaceText(figures, "", 5), "512 MB Free");
  EXPECT_EQ(freeDiskSpaceText(figures, "", 6), "524,288 KB Free");
  EXPECT_EQ(freeDiskSpaceText(figures, "/nowhere", 3), "???");
  figures.load.reset();
  EXPECT_EQ(freeMemoryPercentText(figures, 3), "???");
  EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

TEST(SpecialIcons, LinesOfEachName) {
  testkit::FakeSystemFigures figures;
  figures.load = 37;
  figures.free["/"] = 512ull << 20;
  struct Case {
    const char* name;
    const char* line1;
    const char* line2;
    bool live;
  } cases[] = {
      {"Date", "05/03", "1997", true},          {"date", "05/03", "1997", true},
      {"24 Hour Time", "21:05", "", true},      {"12 Hour Time", "09:05", "PM", true},
      {"Free Memory", "MEM", "63 %", true},     {"Date-Time:ddd~hh:nn", "Wed", "21:05", true},
      {"Date-Time:dd mmm", "05 Mar", "", true}, {"Disk Space:/", "/", "512MB", true},
      {"Disk Space:", "/", "512MB", true},      {"Disk Space:D:\\", "D:\\", "???", true},
      {"Text:Hello", "Hello", "", false},       {"Text:Mail~Box", "Mail", "Box", false},
  };
  for (const Case& c : cases) {
    const std::optional<SpecialIcon> icon = specialIcon(c.name, kNow, figures);
    ASSERT_TRUE(icon.has_value()) << c.name;
    EXPECT_EQ(icon->line1, c.line1) << c.name;
    EXPECT_EQ(icon->line2, c.line2) << c.name;
    EXPECT_EQ(icon->live, c.live) << c.name;
    EXPECT_EQ(isLiveSpecialIcon(c.name), c.live) << c.name;
  }
  // Without the colon, "Text" and "Dates" match neither an exact name nor a prefix.
  for (const char* other : {"tool.ico", "Dates", "Text", "picture.bmp"}) {
    EXPECT_FALSE(specialIcon(other, kNow, figures).has_value()) << other;
    EXPECT_FALSE(isSpecialIconName(other)) << other;
  }
}

TEST(SpecialIcons, DrawnInTheTextColourOnTheFace) {
  const QImage image = drawSpecialIcon({"05/03", "1997", true}, 32, Qt::black, Qt::yellow);
  ASSERT_EQ(image.size(), QSize(32, 32));
  // The corner is outside the text, so it keeps the yellow face.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 0));
  int dark = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 10) << "the text is drawn";
}

}  // namespace
}  // namespace pegrl32

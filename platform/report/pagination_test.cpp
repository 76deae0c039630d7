/*
 * Prints numbered detail bands through a Report into a RecordingPrintTarget, then checks the page
 * count and that each page starts with the header title and ends with its page number at the
 * footer's position. It also checks that bands appear in order without crossing the detail area's
 * bottom, and that BandsPerPage agrees with the number of pages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/print_target.h"
#include "platform/report/report.h"

namespace report {
namespace {

// Layouts with the page areas and band heights of the location reports,
// the category report and the text viewers' printout.
ReportLayout LayoutOf(Box area, int band_height) {
  // The header holds one title, the detail band holds a field and a line near its bottom, and the
  // footer holds a page number.
  ReportLayout l;
  l.detail_area = area;
  l.header = {{1000, 1000, 6000, 500},
              {{.kind = ItemKind::kText, .box = {0, 20, 6000, 220}, .text = "Title"}}};
  l.detail = {
      {0, 0, 6000, band_height},
      {{.kind = ItemKind::kField, .box = {52, 52, 4396, 167}, .source = "n", .picture = "@S10"},
       {.kind = ItemKind::kLine, .box = {31, band_height - 20, 5900, 0}}}};
  l.footer = {
      {1000, 9000, 6000, 219},
      {{.kind = ItemKind::kPageNumber, .box = {5250, 30, 700, 135}, .text = "pPage <<<#p"}}};
  return l;
}

// The detail area height divided by the band height gives 7281/510 = 14.3, 7458/365 = 20.4 and
// 6000/167 = 35.9, matching the cases where 14, 20 and 35 bands still fit one page.
ReportLayout LocationLike() { return LayoutOf({1000, 1720, 6000, 7281}, 510); }
ReportLayout CategoryLike() { return LayoutOf({1000, 1540, 6000, 7458}, 365); }
ReportLayout ViewerLike() { return LayoutOf({1000, 2500, 6000, 6000}, 167); }

struct Case {
  const char* name;
  ReportLayout (*layout)();
  int bands;
  int pages;
};

TEST(PaginationTest, BandsFillPagesWholeWithTheFooterOnEach) {
  const Case cases[] = {
      {"location 1", LocationLike, 1, 1},   {"location 14", LocationLike, 14, 1},
      {"location 15", LocationLike, 15, 2}, {"location 28", LocationLike, 28, 2},
      {"location 29", LocationLike, 29, 3}, {"category 20", CategoryLike, 20, 1},
      {"category 21", CategoryLike, 21, 2}, {"viewer 35", ViewerLike, 35, 1},
      {"viewer 36", ViewerLike, 36, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportLayout layout = c.layout();
    auto target = std::make_shared<RecordingPrintTarget>();
    // The target is installed for the whole process during the run and reset afterwards.
    SetPrintTarget(target);
    Report r(layout);
    ASSERT_EQ(r.Open(Report::Mode::kPrintStraight), "");
    for (int i = 1; i <= c.bands; ++i) r.Print({{"n", std::to_string(i)}});
    ASSERT_EQ(r.Close(), "");
    SetPrintTarget(nullptr);
    const std::vector<RecordingPrintTarget::Job> jobs = target->jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<Page>& pages = jobs[0].pages;
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
    int band = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const Page& page = pages[p];
      EXPECT_EQ(page.items.front().text, "Title");
      EXPECT_EQ(page.items.back().text, "Page " + std::to_string(p + 1));
      // Footer x 1000 plus item x 5250 gives 6250; footer y 9000 plus item y 30 gives 9030.
      EXPECT_EQ(page.items.back().box.x, 6250);
      EXPECT_EQ(page.items.back().box.y, 9030);
      for (const DisplayItem& item : page.items) {
        // Detail fields are recognised by their width of 4396. Their y minus the field's 52 offset
        // gives the band's top.
        if (item.kind == DisplayItem::Kind::kText && item.box.width == 4396) {
          ++band;
          EXPECT_EQ(item.text, std::to_string(band));
          // No band reaches below the detail area.
          EXPECT_LE(item.box.y - 52 + layout.detail.box.height,
                    layout.detail_area.y + layout.detail_area.height);
        }
      }
    }
    EXPECT_EQ(band, c.bands);
    // The bands must not fit in one page fewer; for "location 15", 14 × 1 < 15.
    EXPECT_EQ(BandsPerPage(layout) * (c.pages - 1) < c.bands, true);
  }
}

// 2860 is printed in full although the pattern has only four marks, and a pattern without marks
// comes back unchanged.
TEST(PaginationTest, PageNumberPatterns) {
  EXPECT_EQ(FormatPageNumber("pPage <<<#p", 1), "Page 1");
  EXPECT_EQ(FormatPageNumber("pPage <<<#p", 2860), "Page 2860");
  EXPECT_EQ(FormatPageNumber("p<<#p", 7), "7");
  EXPECT_EQ(FormatPageNumber("Seite", 7), "Seite");
}

}  // namespace
}  // namespace report

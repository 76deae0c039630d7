// The preview window on the headless backend over kept pages made by the
// report engine: the grid, paging, zooming, the popup, the corrections of
// the spin boxes, and its two small windows.

#include "app/reports/report_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/globals.h"
#include "app/data/test_environment_for_test.h"
#include "platform/report/page_size.h"
#include "platform/report/report.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

using windows::Prop;
using windows::headless::DriverWindow;
using windows::headless::HeadlessDriver;
using namespace preview;

// The detail band is as tall as the detail area, so each printed row fills its own page: Open(6)
// keeps six page files.
report::ReportLayout OneBandAPage() {
  report::ReportLayout l;
  l.detail_area = {1000, 1000, 6000, 500};
  l.detail = {{0, 0, 6000, 500},
              {{.kind = report::ItemKind::kField, .box = {0, 0, 1000, 167}, .source = "n"}}};
  return l;
}

class PreviewTest : public ::testing::Test {
 protected:
  // Opens the preview over `pages` kept pages.
  void Open(int pages) {
    // ReportPreview blocks on the driver's main thread until Print or Exit, so the answer and
    // CallResponse are taken inside the lambda while the test body drives the window.
    d_.StartMain("Main", [this, pages] {
      report::Report r(OneBandAPage());
      ASSERT_EQ(r.Open(report::Report::Mode::kKeepPages), "");
      for (int i = 1; i <= pages; ++i) r.Print({{"n", std::to_string(i)}});
      // EndPage closes the last page before page_list is read; page_files_ lets the tests compare
      // the files the images show.
      r.EndPage();
      page_files_ = r.page_list();
      answer_ = ReportPreview(r.page_list());
      response_ = CallResponse();
    });
    // Settle runs the thread until it waits for input; an empty string means no error, and the
    // preview is open by then.
    ASSERT_EQ(d_.Settle(), "");
    w_ = d_.Window("Report Preview");
    ASSERT_TRUE(w_.exists());
  }
  // The tests number status zones from 1, and status_texts counts from 0, so Zone(2) reads
  // status_texts[1].
  std::string Zone(int zone) { return w_.View().status_texts.at(zone - 1); }
  bool Shown(int field) { return w_.Control(field).shown; }
  void Type(int field, const std::string& text) {
    w_.Type(field, text);
    ASSERT_EQ(d_.Settle(), "");
  }
  void Do(int menu_item) {
    w_.Menu(menu_item);
    ASSERT_EQ(d_.Settle(), "");
  }

  testing::TestEnvironment env_;
  HeadlessDriver d_;
  DriverWindow w_{nullptr, 0};
  std::vector<std::string> page_files_;
  // -1 marks no answer yet, apart from 1 (Print) and 2 (Exit).
  std::int32_t answer_ = -1;
  std::int32_t response_ = -1;
};

TEST_F(PreviewTest, OnePageDisablesPagingAndTheMeasureIsThePaper) {
  Open(1);
  // A single page leaves nothing to page or lay out, so the spin boxes, the View menu, Next and
  // Previous are all disabled.
  for (int field : {kPageSpin, kAcrossSpin, kDownSpin, kViewMenu, kNextItem, kPreviousItem}) {
    EXPECT_TRUE(w_.Control(field).disabled) << field;
  }
  EXPECT_EQ(Zone(2), "Page 1 of 1");
  EXPECT_EQ(Zone(3), "No Zoom");
  EXPECT_FALSE(w_.Control(kMeasureImage).field);  // measured and removed
  EXPECT_EQ(w_.Control(kFirstImage).text, page_files_[0]);
  // Letter paper is 544 by 650 dialog units. The thumbnail keeps that ratio, about 1.195, within
  // 0.02.
  const report::UnitSize letter = report::PageInDialogUnits(report::kLetter);
  EXPECT_EQ(letter.width, 544);
  EXPECT_EQ(letter.height, 650);
  const windows::Geometry g = w_.Control(kFirstImage).geometry;
  EXPECT_NEAR(static_cast<double>(g.height) / g.width, 650.0 / 544, 0.02);
  w_.Click(kExitButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(answer_, 2);
  EXPECT_EQ(response_, 2);
}

TEST_F(PreviewTest, GridPagingAndZoom) {
  Open(6);
  EXPECT_FALSE(w_.Control(kPageSpin).disabled);
  EXPECT_EQ(w_.Control(kPageSpin).range_high, 6);
  EXPECT_EQ(w_.Control(kPageSpin).msg, "Enter a page number from 1 to 6");
  // After one step up on each grid spin box the grid holds four pages, so the status reads Pages
  // 1-4 of 6.
  w_.Spin(kAcrossSpin, 1);
  w_.Spin(kDownSpin, 1);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(2), "Pages 1-4 of 6");
  // Starting at page 5 only pages 5 and 6 remain. Thumbnails 0 and 1 show, slots 2 and 3 are
  // hidden, and Next is disabled.
  Type(kPageSpin, "5");
  EXPECT_EQ(Zone(2), "Pages 5-6 of 6");
  EXPECT_TRUE(Shown(kFirstImage + 1));
  EXPECT_FALSE(Shown(kFirstImage + 2));
  EXPECT_FALSE(Shown(kFirstBox + 3));
  EXPECT_TRUE(w_.Control(kNextItem).disabled);
  EXPECT_FALSE(w_.Control(kPreviousItem).disabled);
  EXPECT_EQ(w_.Control(kFirstImage + 1).text, page_files_[5]);
  // A thumbnail's click zooms its page to the window's width.
  w_.Click(kFirstImage + 1);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(3), "Zoom (Page Width)");
  EXPECT_EQ(Zone(2), "Page 6 of 6");
  // Zooming removes the grid's images and checks the Page Width item, kNoZoomItem + 1.
  EXPECT_FALSE(w_.Control(kFirstImage).field);  // the thumbnails went
  EXPECT_TRUE(w_.Control(kNoZoomItem + 1).checked);
  EXPECT_EQ(w_.Control(kZoomImage).text, page_files_[5]);
  EXPECT_FALSE(w_.Control(kZoomImage).hscroll);
  // The popup marks the zoom; 100 % draws the page at its own size.
  d_.AnswerPopup(5);
  w_.Click(kZoomButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(d_.Log().back().request.text, "-No Zoom|-|+Page Width|-50%|-75%|-100%|-200%|-300%");
  EXPECT_EQ(Zone(3), "Zoom (100%)");
  // At 100% the page is drawn 544 units wide, the paper's width, and the image gets a horizontal
  // scroll bar.
  EXPECT_EQ(w_.Control(kZoomImage).image_width, 544);
  EXPECT_TRUE(w_.Control(kZoomImage).hscroll);
  // Answer 0 picks nothing and leaves the zoom at 100%.
  d_.AnswerPopup(0);  // dismissed
  w_.Click(kZoomButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(3), "Zoom (100%)");
  Do(kPreviousItem);
  EXPECT_EQ(Zone(2), "Page 5 of 6");
  // A click on the zoomed page goes back to the grid.
  w_.Click(kZoomImage);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(3), "No Zoom");
  EXPECT_EQ(Zone(2), "Pages 5-6 of 6");
  // No print function was given, so Print runs nothing and answers 1.
  w_.Click(kPrintButton);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(answer_, 1);
}

TEST_F(PreviewTest, ValuesOutOfRangeAreCorrected) {
  Open(6);
  struct Case {
    int field;
    const char* typed;
    const char* shown;
  };
  // A value out of range becomes the nearest bound, shown at the spin box's width: four places for
  // the page, two for a grid side (1 to 10).
  const Case cases[] = {
      {kPageSpin, "0", "   1"},  {kPageSpin, "9", "   6"}, {kAcrossSpin, "0", " 1"},
      {kAcrossSpin, "11", "10"}, {kDownSpin, "99", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.field, c.typed);
    EXPECT_EQ(w_.Shown(c.field), c.shown);
  }
  // The page ended at 6, the last page, so even a 10 by 10 grid shows only page 6.
  EXPECT_EQ(Zone(2), "Page 6 of 6");
}

TEST_F(PreviewTest, JumpAndChangeDisplayWindows) {
  Open(6);
  Do(kJumpItem);
  DriverWindow jump = d_.Window("Jump to a Report Page");
  ASSERT_TRUE(jump.exists());
  // The jump window starts at the current page, 1.
  EXPECT_EQ(jump.Shown(2), "    1");
  jump.Type(2, "4");
  // Button 3 accepts: page 4 becomes current and the window closes.
  jump.Click(3);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_FALSE(d_.Window("Jump to a Report Page").exists());
  EXPECT_EQ(Zone(2), "Page 4 of 6");
  Do(kJumpItem);
  d_.Window("Jump to a Report Page").Type(2, "2");
  d_.Window("Jump to a Report Page").Click(4);  // Cancel keeps the page
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(2), "Page 4 of 6");
  Do(kChangeDisplayItem);
  DriverWindow display = d_.Window("Change the Report Display");
  ASSERT_TRUE(display.exists());
  // The 0 typed for down becomes 1 at once, before the window is accepted.
  display.Type(2, "3");
  display.Type(3, "0");
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(display.Shown(3), " 1");
  // Button 4 accepts here, making a grid of 3 across and 1 down, so from page 4 it shows pages
  // 4-6.
  display.Click(4);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(w_.Shown(kAcrossSpin), " 3");
  EXPECT_EQ(w_.Shown(kDownSpin), " 1");
  EXPECT_EQ(Zone(2), "Pages 4-6 of 6");
  // Page Down and Page Up page through the grid.
  w_.Key(kAcrossSpin, windows::key::PgUp);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(2), "Pages 1-3 of 6");
  w_.Key(kAcrossSpin, windows::key::PgDn);
  ASSERT_EQ(d_.Settle(), "");
  EXPECT_EQ(Zone(2), "Pages 4-6 of 6");
}

}  // namespace
}  // namespace sitlog

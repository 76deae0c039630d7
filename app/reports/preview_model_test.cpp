// The preview's state and routines apart from its window: paging, the
// thumbnail grid and its layout, the zoom and its popup, the texts.

#include "app/reports/preview_model.h"

#include <gtest/gtest.h>

#include "platform/windows/popup_menu.h"

namespace sitlog {
namespace {

// A preview at `page` of `total` with a grid of thumbnails made.
PreviewModel At(int total, int page, int across = 1, int down = 1) {
  PreviewModel m(total, 544, 677);
  m.SetGrid(across, down);
  m.ThumbnailsMade();
  m.SetCurrentPage(page);
  return m;
}

TEST(PreviewModelTest, PagingAndTexts) {
  struct Case {
    const char* name;
    PreviewModel model;
    bool next, previous, paging;
    const char* page_text;
  };
  const Case cases[] = {
      {"one page", At(1, 1), false, false, false, "Page 1 of 1"},
      {"2x2 at 5 of 6", At(6, 5, 2, 2), false, true, true, "Pages 5-6 of 6"},
      {"2x2 at 1 of 6", At(6, 1, 2, 2), true, false, true, "Pages 1-4 of 6"},
      {"2x2 at 6 of 6", At(6, 6, 2, 2), false, true, true, "Page 6 of 6"},
      {"single at 3 of 6", At(6, 3), true, true, true, "Page 3 of 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.model.NextEnabled(), c.next);
    EXPECT_EQ(c.model.PreviousEnabled(), c.previous);
    EXPECT_EQ(c.model.PagingEnabled(), c.paging);
    EXPECT_EQ(c.model.PageText(), c.page_text);
  }
  PreviewModel m = At(6, 5, 2, 2);
  EXPECT_EQ(m.PageOfThumbnail(0), 5);
  EXPECT_EQ(m.PageOfThumbnail(1), 6);
  EXPECT_EQ(m.PageOfThumbnail(2), 0);  // hidden
  EXPECT_EQ(m.PageOfThumbnail(3), 0);
  m.NextPage();
  EXPECT_EQ(m.current_page(), 5);  // 5 + 4 is past the end
  m.PreviousPage();
  EXPECT_EQ(m.current_page(), 1);
  m.NextPage();
  EXPECT_EQ(m.current_page(), 5);
  PreviewModel one = At(1, 1);
  one.NextPage();
  one.PreviousPage();
  EXPECT_EQ(one.current_page(), 1);
  EXPECT_FALSE(one.NextEnabled());
}

TEST(PreviewModelTest, ThumbnailClickZoomsAndAClickOnTheZoomGoesBack) {
  PreviewModel m = At(8, 5, 2, 2);
  m.ClickThumbnail(2);
  EXPECT_EQ(m.current_page(), 7);
  EXPECT_EQ(m.zoom(), PreviewZoom::kPageWidth);
  EXPECT_EQ(m.ZoomText(), "Zoom (Page Width)");
  EXPECT_EQ(m.PageText(), "Page 7 of 8");
  EXPECT_DOUBLE_EQ(m.ZoomFactor(272), 0.5);
  m.NextPage();
  EXPECT_EQ(m.current_page(), 8);
  EXPECT_FALSE(m.NextEnabled());
  m.ClickZoomedPage();
  EXPECT_EQ(m.zoom(), PreviewZoom::kNoZoom);
  EXPECT_EQ(m.ZoomText(), "No Zoom");
}

TEST(PreviewModelTest, ValuesOutOfRangeAreCorrected) {
  struct Case {
    int value, total, page, side;
  };
  const Case cases[] = {
      {0, 6, 1, 1}, {7, 6, 6, 7}, {-3, 6, 1, 1}, {11, 20, 11, 10}, {99, 6, 6, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PreviewModel::CorrectedPage(c.value, c.total), c.page);
    EXPECT_EQ(PreviewModel::CorrectedGridSide(c.value), c.side);
  }
  PreviewModel m(6, 544, 677);
  m.SetGrid(0, 11);
  EXPECT_EQ(m.across(), 1);
  EXPECT_EQ(m.down(), 10);
  m.SetCurrentPage(0);
  EXPECT_EQ(m.current_page(), 1);
}

TEST(PreviewModelTest, PopupMarksTheCurrentZoomAndDismissingChangesNothing) {
  PreviewModel m(3, 544, 677);
  m.SetZoom(PreviewZoom::k100);
  EXPECT_EQ(m.PopupText(), "-No Zoom|-|-Page Width|-50%|-75%|+100%|-200%|-300%");
  const std::vector<windows::PopupItem> items = windows::ParsePopupText(m.PopupText());
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[5].checked);
  EXPECT_EQ(items[5].number, 5);
  m.ChoosePopupItem(0);
  EXPECT_EQ(m.zoom(), PreviewZoom::k100);
  m.ChoosePopupItem(2);
  EXPECT_EQ(m.zoom(), PreviewZoom::kPageWidth);
  m.ChoosePopupItem(7);
  EXPECT_EQ(m.zoom(), PreviewZoom::k300);
  EXPECT_EQ(m.ZoomText(), "Zoom (300%)");
  EXPECT_DOUBLE_EQ(m.ZoomFactor(999), 3);
}

TEST(PreviewModelTest, LayoutKeepsGapsOriginAndProportions) {
  struct Case {
    const char* name;
    int across, down, width, height;
    std::vector<ThumbnailPlace> places;
  };
  // Pages 544 x 677 units (aspect 1.2445).
  const Case cases[] = {
      {"one, height bound", 1, 1, 420, 300, {{1, 1, 224, 280}}},
      {"one, width bound", 1, 1, 100, 300, {{1, 1, 98, 121}}},
      {"2x2",
       2,
       2,
       420,
       300,
       {{1, 1, 110, 138}, {114, 1, 110, 138}, {1, 142, 110, 138}, {114, 142, 110, 138}}},
      {"too small", 2, 2, 6, 22, {}},
      {"iconized size", 1, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewModel m(4, 544, 677);
    m.SetGrid(c.across, c.down);
    m.ThumbnailsMade();
    EXPECT_EQ(m.LayoutThumbnails(c.width, c.height), c.places);
    for (const ThumbnailPlace& p : c.places) {
      EXPECT_NEAR(static_cast<double>(p.height) / p.width, m.page_aspect(), 0.02);
    }
  }
  // The smallest thumbnail is one unit each way.
  PreviewModel tiny(4, 544, 677);
  tiny.SetGrid(10, 1);
  tiny.ThumbnailsMade();
  const std::vector<ThumbnailPlace> places = tiny.LayoutThumbnails(40, 40);
  ASSERT_EQ(places.size(), 10u);
  EXPECT_GE(places[0].width, 1);
  EXPECT_GE(places[0].height, 1);
}

}  // namespace
}  // namespace sitlog

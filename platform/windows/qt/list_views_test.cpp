// The lists on the screen: a paged list shows exactly the page the
// procedure holds and hands every scroll to it; a list over a whole queue
// is fed by appends.

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "platform/windows/qt/list_views.h"
#include "platform/windows/qt/qt_test_fixture.h"
#include "platform/windows/shared_list_format.h"

namespace windows::qt {
namespace {

using testing::EventLog;
using testing::LoggingProcedure;
using testing::QtWindowsTest;

// Three columns; the column-resize test expects only the second one's width, 30, to change.
const char kFormat[] = "80L|M~Name~@s20@30R|M~Size~@N3@40L~Note~@s10@";

// One top-level window holding a single list in field 1; `attrs` chooses an immediate list
// (attr::Immediate) or a list over a whole queue (0).
WindowDecl ListDecl(unsigned attrs) {
  return WindowDecl{
      .label = "LISTS",
      .caption = "Lists",
      .font = {"MS Sans Serif", 8},
      .rect = {0, 0, 220, 140},
      .kind = WindowKind::kTopLevel,
      .controls = {{.field = 1,
                    .kind = ControlKind::kList,
                    .rect = {4, 4, 200, 107},
                    .format = kFormat,
                    .attrs = attrs}},
  };
}

class ListViewsTest : public QtWindowsTest {
 protected:
  // Fills the source with `rows` rows, opens the window and waits for its GUI. Taking the log at
  // the end leaves each test only the events it causes itself.
  void Open(unsigned attrs, int rows) {
    for (int i = 0; i < rows; ++i) {
      source_.rows.push_back({"row " + std::to_string(i + 1), std::to_string(i), "n"});
    }
    decl_ = ListDecl(attrs);
    StartMain([this] {
      LoggingProcedure(
          decl_, &log_, &model_, [this](WindowModel& w) { w.SetFrom(1, &source_); },
          [](WindowModel& w, int e) {
            if (e == event::OpenWindow) {
              w.Set(1, Prop::kVScroll, 1);
              // Selects the last item, so with 9 rows the view's current row is index 8.
              w.Set(1, Prop::kSelected, static_cast<int>(w.Get(1, Prop::kItems)));
            }
          });
    });
    ASSERT_TRUE(Settle());
    gui_ = Gui("LISTS");
    ASSERT_NE(gui_, nullptr);
    list_ = qobject_cast<ListControl*>(gui_->widget(1));
    ASSERT_NE(list_, nullptr);
    log_.Take();
  }

  // Model reads go through WithBaton, like every other model access in these tests.
  std::int64_t Prop(int field, windows::Prop p) {
    std::int64_t v = 0;
    WithBaton([&] { v = (*model_).Get(field, p); });
    return v;
  }
  std::string PropText(int field, windows::Prop p) {
    std::string v;
    WithBaton([&] { v = (*model_).GetText(field, p); });
    return v;
  }

  WindowDecl decl_;
  TableSource source_;
  EventLog log_;
  // Filled in by LoggingProcedure through the pointer handed to it in Open.
  std::atomic<WindowModel*> model_{nullptr};
  GuiWindow* gui_ = nullptr;
  ListControl* list_ = nullptr;
};

// Builds a ControlModel with the list's geometry and format, so the row count comes from
// ItemsShown rather than being guessed.
TEST_F(ListViewsTest, PagedListShowsExactlyTheItemsRows) {
  // The procedure holds exactly one page: as many rows as the list shows.
  WindowDecl probe = ListDecl(attr::Immediate);
  ControlModel c;
  c.decl = probe.controls[0];
  c.geometry = Geometry{4, 4, 200, 107};
  c.format = SharedListFormat(kFormat);
  Open(attr::Immediate, c.ItemsShown());
  const int items = static_cast<int>(Prop(1, Prop::kItems));
  ASSERT_EQ(list_->rows()->rowCount(), items);
  QTreeView* view = list_->tree();
  for (int row = 0; row < items; ++row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    // Each row's rectangle must lie wholly inside the viewport: the page holds no row that is only
    // half shown.
    EXPECT_TRUE(view->viewport()->rect().contains(r)) << "row " << row + 1 << " is cut";
  }
  EXPECT_EQ(view->header()->height(), gui_->units().PxY(kListHeaderHeight));
  // Native scrolling is off; the list's own 0..100 bar takes the place of the tree's bar.
  EXPECT_FALSE(view->verticalScrollBar()->isVisible());
  EXPECT_TRUE(list_->bar()->isVisible());
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
  EXPECT_EQ(view->model()->data(view->model()->index(0, 1), Qt::TextAlignmentRole).toInt() &
                Qt::AlignRight,
            Qt::AlignRight);
}

// The last of 9 rows is selected, so Down must go to the procedure as ScrollDown and must not move
// the view.
TEST_F(ListViewsTest, DownOnTheLastRowScrollsThroughTheProcedure) {
  Open(attr::Immediate, 9);
  QTreeView* view = list_->tree();
  const QModelIndex before = view->currentIndex();
  ASSERT_EQ(before.row(), 8);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Down);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::ScrollDown, 1); }));
  ASSERT_TRUE(Settle());
  // No native scrolling: the view shows the page from its first row.
  EXPECT_EQ(view->currentIndex(), before);
  // ListTree only forwards the key, and Apply sets the tree's scroll value back to 0, so the page
  // still starts at its first row.
  EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  EXPECT_EQ(view->indexAt(QPoint(2, 2)).row(), 0);
}

TEST_F(ListViewsTest, InputMapsAsTheModelSays) {
  Open(attr::Immediate, 9);
  QTreeView* view = list_->tree();
  // Clicks land in the middle of the third row.
  const QPoint row3 = view->visualRect(view->model()->index(2, 0)).center();
  struct Case {
    const char* what;
    std::function<void()> act;
    int event;
    int keycode;
  };
  const Case cases[] = {
      {"click a row", [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row3); },
       event::NewSelection, key::LeftButton},
      {"right click a row", [&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, row3); },
       event::NewSelection, key::RightButton},
      {"page down", [&] { QTest::keyClick(view, Qt::Key_PageDown); }, event::PageDown, key::PgDn},
      {"ctrl home", [&] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); },
       event::ScrollTop, key::CtrlHome},
      {"a letter", [&] { QTest::keyClick(view, Qt::Key_K); }, event::AlertKey, 'K'},
      {"scroll bar arrow",
       [&] { list_->bar()->triggerAction(QAbstractSlider::SliderSingleStepSub); }, event::ScrollUp,
       key::Up},
      {"scroll bar page", [&] { list_->bar()->triggerAction(QAbstractSlider::SliderPageStepAdd); },
       event::PageDown, key::PgDn},
  };
  // Each case acts, waits for its event on field 1 and checks the key code of the last logged
  // event. Clicks map to the button codes. Bar actions become Up and PgDn keys through
  // OnBarAction.
  for (const Case& c : cases) {
    c.act();
    ASSERT_TRUE(PumpUntil([&] { return log_.Has(c.event, 1); })) << c.what;
    ASSERT_TRUE(Settle());
    const std::vector<testing::LoggedEvent> got = log_.Take();
    EXPECT_EQ(got.back().keycode, c.keycode) << c.what;
  }
  // The context-menu event is swallowed: no menu of the toolkit's opens.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, row3, view->viewport()->mapToGlobal(row3));
  // ListTree::contextMenuEvent accepts the event and does nothing else.
  QApplication::sendEvent(view->viewport(), &menu);
  EXPECT_TRUE(menu.isAccepted());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ListViewsTest, ReleasingTheThumbGivesScrollDrag) {
  Open(attr::Immediate, 9);
  QScrollBar* bar = list_->bar();
  // Clearing the slider-down state emits sliderReleased, and ListControl then sends kThumb with
  // the position, 37.
  bar->setSliderDown(true);
  bar->setSliderPosition(37);
  bar->setSliderDown(false);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::ScrollDrag, 1); }));
  EXPECT_EQ(Prop(1, Prop::kVScrollPos), 37);
}

TEST_F(ListViewsTest, ResizingAColumnRewritesOnlyItsWidth) {
  Open(attr::Immediate, 3);
  const DialogUnits& du = gui_->units();
  // The width is set in pixels from 45 dialog units. OnSectionResized converts it back with DuX,
  // and the format should then read 45R where it read 30R.
  list_->tree()->header()->resizeSection(1, du.PxX(45));
  ASSERT_TRUE(PumpUntil([&] { return PropText(1, Prop::kFormat) != kFormat; }));
  EXPECT_EQ(PropText(1, Prop::kFormat), "80L|M~Name~@s20@45R|M~Size~@N3@40L~Note~@s10@");
}

// An immediate list's rows reach the backend only when they change; an
// update of its selection alone leaves them in the widget and in the view.
TEST_F(ListViewsTest, AnImmediateListKeepsItsRowsWhenOnlyItsSelectionChanges) {
  Open(attr::Immediate, 3);
  QTreeView* view = list_->tree();
  // Selected 2 is row index 1 in the view.
  WithBaton([&] { (*model_).Set(1, Prop::kSelected, 2); });
  ASSERT_TRUE(PumpUntil([&] { return view->currentIndex().row() == 1; }));
  EXPECT_EQ(list_->rows()->rowCount(), 3);
  ASSERT_NE(gui_->control(1), nullptr);
  EXPECT_EQ(gui_->control(1)->rows.size(), 3u);
  WithBaton([&] {
    // Dropping a row and redisplaying changes the rows, so the widget and the backend's copy both
    // go to 2.
    source_.rows.pop_back();
    (*model_).Display(1);
  });
  ASSERT_TRUE(PumpUntil([&] { return list_->rows()->rowCount() == 2; }));
  EXPECT_EQ(gui_->control(1)->rows.size(), 2u);
}

TEST_F(ListViewsTest, QueueListIsFedByAppends) {
  // A queue list, given 50 rows, has no bar of its own.
  Open(0, 50);
  EXPECT_EQ(list_->rows()->rowCount(), 50);
  EXPECT_EQ(list_->bar(), nullptr);
  WithBaton([&] {
    // 25 more rows reach the widget, and the test waits until the view counts 75.
    for (int i = 0; i < 25; ++i) source_.rows.push_back({"more", "1", "x"});
    (*model_).Display(1);
  });
  ASSERT_TRUE(PumpUntil([&] { return list_->rows()->rowCount() == 75; }));
  // Keys move the selection through the model; the view follows it.
  QTreeView* view = list_->tree();
  view->setFocus();
  // End goes to the model, which selects row 75. Because the selection moved, Apply scrolls the
  // queue list to that row, so the row is visible.
  QTest::keyClick(view, Qt::Key_End);
  ASSERT_TRUE(PumpUntil([&] { return view->currentIndex().row() == 74; }));
  EXPECT_EQ(Prop(1, Prop::kSelected), 75);
  EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

}  // namespace
}  // namespace windows::qt

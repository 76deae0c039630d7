// Geometry and state both ways, windows kept where the user can reach
// them, the frame's standard actions and windows below their thread's top.

#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <vector>

#include "platform/windows/picture_size.h"
#include "platform/windows/qt/qt_test_fixture.h"

namespace windows::qt {
namespace {

using testing::EventLog;
using testing::LoggingProcedure;
using testing::QtWindowsTest;

// A resizable application frame of 500 by 300 units with a status bar; the children go into its
// MDI area.
WindowDecl FrameDecl() {
  return WindowDecl{.label = "FRAME",
                    .caption = "Frame",
                    .rect = {0, 0, 500, 300},
                    .kind = WindowKind::kAppFrame,
                    .resizable = true,
                    .status_bar = true};
}

// A resizable MDI child whose only control is a button, field 1, which the fixture's child
// procedure turns into opening a callee.
WindowDecl ChildDecl(std::string label, Rect rect) {
  return WindowDecl{
      .label = label,
      .caption = label,
      .rect = rect,
      .kind = WindowKind::kMdiChild,
      .resizable = true,
      .controls =
          {{.field = 1, .kind = ControlKind::kButton, .text = "&Open", .rect = {4, 4, 40, 14}}},
  };
}

class GeometryTest : public QtWindowsTest {
 protected:
  // The frame on thread 1; each child on a thread of its own.
  void OpenFrameWith(std::vector<WindowDecl> children) {
    // Child thread lambdas index children_, logs_ and models_ by position, so at most three
    // children fit.
    children_ = std::move(children);
    StartMain([this] {
      // Children start only when the frame reports it is open, so there is an MDI area for them to
      // join.
      LoggingProcedure(FrameDecl(), &frame_log_, nullptr, {}, [this](WindowModel&, int e) {
        if (e != event::OpenWindow) return;
        for (std::size_t i = 0; i < children_.size(); ++i) {
          runtime::Start(
              "Child",
              [this, i] {
                // models_[i] receives the child's model, which ModelGeometry reads from the test
                // thread.
                LoggingProcedure(
                    children_[i], &logs_[i], &models_[i], {}, [this, i](WindowModel& w, int ev) {
                      // The child's button opens a window of the same thread on top.
                      if (ev == event::Accepted && w.Field() == 1) {
                        // The callee runs on the child's thread, so it stands above the child in
                        // that thread's windows, which the disabled-but-movable test relies on.
                        LoggingProcedure(ChildDecl("CALLEE" + std::to_string(i), {{}, {}, 100, 50}),
                                         &callee_log_, nullptr);
                      }
                    });
              },
              25000);
        }
      });
    });
    // Waits until every child has a GUI window, then lets pending events settle so each test
    // starts quiet.
    ASSERT_TRUE(PumpUntil([&] {
      for (const WindowDecl& d : children_) {
        if (!Gui(d.label)) return false;
      }
      return true;
    }));
    ASSERT_TRUE(Settle());
  }

  // Reads the model's rectangle, in dialog units, inside WithBaton as every model access here
  // does.
  Geometry ModelGeometry(std::size_t i) {
    Geometry g;
    WithBaton([&] {
      WindowModel& w = *models_[i];
      g = Geometry{static_cast<int>(w.Get(0, Prop::kXPos)), static_cast<int>(w.Get(0, Prop::kYPos)),
                   static_cast<int>(w.Get(0, Prop::kWidth)),
                   static_cast<int>(w.Get(0, Prop::kHeight))};
    });
    return g;
  }

  std::vector<WindowDecl> children_;
  EventLog frame_log_;
  EventLog logs_[3];
  EventLog callee_log_;
  // Atomic because child threads store the pointers while the test thread reads them.
  std::atomic<WindowModel*> models_[3] = {};
};

TEST_F(GeometryTest, ChildOutsideTheFrameIsBroughtBackAndTheModelTakesIt) {
  // Declared far outside the 500 by 300 frame, so it must be fitted into the area's viewport.
  OpenFrameWith({ChildDecl("LOST", {5000, 4000, 2000, 1500})});
  GuiWindow* child = Gui("LOST");
  ASSERT_NE(child->sub(), nullptr);
  const QRect area(QPoint(0, 0), child->sub()->mdiArea()->viewport()->size());
  EXPECT_TRUE(area.contains(child->sub()->geometry())) << "the child is out of reach";
  // The model takes the fitted geometry through a queued report, so the test polls until its width
  // drops.
  ASSERT_TRUE(PumpUntil([&] { return ModelGeometry(0).width < 2000; }));
  const Geometry g = ModelGeometry(0);
  const DialogUnits& du = child->units();
  // One unit's pixels plus one allow for rounding the pixel geometry to units and back.
  EXPECT_LE(du.PxX(g.x) + du.PxX(g.width), area.width() + du.PxX(1) + 1);
  EXPECT_LT(du.PxY(g.y), area.height());
}

TEST_F(GeometryTest, UserResizeGivesSizedAndTheModelsGeometry) {
  OpenFrameWith({ChildDecl("CHILD", {10, 10, 150, 80})});
  GuiWindow* child = Gui("CHILD");
  // Earlier events are dropped so that Has sees only the Sized this resize causes.
  logs_[0].Take();
  QMdiSubWindow* sub = child->sub();
  // Widens the sub-window by 40 units' pixels; the model's width goes from 150 to 190 when rounded
  // back.
  sub->resize(sub->width() + child->units().PxX(40), sub->height());
  ASSERT_TRUE(PumpUntil([&] { return logs_[0].Has(event::Sized, 0); }));
  EXPECT_EQ(ModelGeometry(0).width, 190);
  EXPECT_EQ(ModelGeometry(0).height, 80);
  // State from the model shows; the user's iconizing comes back.
  WithBaton([&] { (*models_[0]).Set(0, Prop::kMaximize, 1); });
  ASSERT_TRUE(PumpUntil([&] { return sub->isMaximized(); }));
  WithBaton([&] { (*models_[0]).Set(0, Prop::kMaximize, 0); });
  ASSERT_TRUE(PumpUntil([&] { return !sub->isMaximized(); }));
  sub->showMinimized();
  std::int64_t iconized = 0;
  // The user's minimize goes the other way: polling until the model's iconize property reads 1.
  ASSERT_TRUE(PumpUntil([&] {
    WithBaton([&] { iconized = (*models_[0]).Get(0, Prop::kIconize); });
    return iconized == 1;
  }));
}

TEST_F(GeometryTest, ArrangeIconsLinesUpIconizedChildrenAtTheBottom) {
  OpenFrameWith({ChildDecl("ONE", {10, 10, 100, 60}), ChildDecl("TWO", {30, 30, 100, 60}),
                 ChildDecl("THREE", {50, 50, 100, 60})});
  QMdiSubWindow* one = Gui("ONE")->sub();
  QMdiSubWindow* three = Gui("THREE")->sub();
  // ONE and THREE are minimized while TWO stays normal, so the later cascade can be checked to
  // leave TWO shown.
  one->showMinimized();
  three->showMinimized();
  Pump(50);
  backend_->DoStandardAction(Gui("FRAME")->id(), StandardAction::kArrangeIcons);
  Pump(50);
  const int bottom = one->mdiArea()->viewport()->height();
  // QRect's bottom is inclusive, hence the one added; icons lie along the area's bottom, left to
  // right from x 0.
  EXPECT_EQ(one->geometry().bottom() + 1, bottom);
  EXPECT_EQ(three->geometry().bottom() + 1, bottom);
  EXPECT_EQ(one->x(), 0);
  EXPECT_EQ(three->x(), one->width());
  // Tile and Cascade go through the area.
  backend_->DoStandardAction(Gui("FRAME")->id(), StandardAction::kCascade);
  Pump(50);
  EXPECT_FALSE(Gui("TWO")->sub()->isMinimized());
}

TEST_F(GeometryTest, CascadeKeepsEachChildsSizeAndTileFillsTheArea) {
  OpenFrameWith({ChildDecl("ONE", {10, 10, 160, 90}), ChildDecl("TWO", {30, 30, 120, 70}),
                 ChildDecl("THREE", {50, 50, 140, 80})});
  std::vector<QMdiSubWindow*> subs = {Gui("ONE")->sub(), Gui("TWO")->sub(), Gui("THREE")->sub()};
  std::vector<QSize> sizes;
  for (QMdiSubWindow* sub : subs) sizes.push_back(sub->size());
  QMdiArea* area = subs[0]->mdiArea();
  const QRect space(QPoint(0, 0), area->viewport()->size());

  backend_->DoStandardAction(Gui("FRAME")->id(), StandardAction::kCascade);
  Pump(50);
  // Cascade follows stacking order, so positions are checked in that order, each one step lower
  // and further right.
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stack.size(), 3);
  const int step = stack[1]->y() - stack[0]->y();
  // Consecutive windows must be at least one title bar's height apart.
  EXPECT_GE(step, stack[0]->contentsMargins().top()) << "a title bar's height apart";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(stack[i]->windowTitle().toStdString());
    EXPECT_EQ(stack[i]->pos(), QPoint(i * step, i * step));
    // The stacked window's place in subs gives the size it had before the cascade.
    const auto at = std::find(subs.begin(), subs.end(), stack[i]) - subs.begin();
    EXPECT_EQ(stack[i]->size(), sizes[static_cast<std::size_t>(at)]) << "its size is kept";
  }
  // The model follows what the user sees.
  const DialogUnits& du = Gui("ONE")->units();
  // The model's x follows the cascaded position converted to units, and its width stays 160.
  ASSERT_TRUE(PumpUntil([&] { return ModelGeometry(0).x == du.DuX(subs[0]->x()); }));
  EXPECT_EQ(ModelGeometry(0).width, 160);

  backend_->DoStandardAction(Gui("FRAME")->id(), StandardAction::kTile);
  Pump(50);
  QRect covered;
  long long area_sum = 0;
  for (QMdiSubWindow* sub : subs) {
    EXPECT_TRUE(space.contains(sub->geometry())) << sub->windowTitle().toStdString();
    // The union of the tiles must equal the viewport and their areas sum to at least the
    // viewport's, so tiling leaves no gap.
    covered |= sub->geometry();
    area_sum += static_cast<long long>(sub->width()) * sub->height();
  }
  EXPECT_EQ(covered, space);
  EXPECT_GE(area_sum, static_cast<long long>(space.width()) * space.height());
}

// A child too wide for the rest of the area from its place is narrowed to
// fit; the one below it keeps its size.
TEST_F(GeometryTest, CascadeShrinksOnlyWhatDoesNotFit) {
  // WIDE is stretched to the whole area width and activated, so it is cascaded last, one step in,
  // and must be narrowed to end at the right edge.
  OpenFrameWith({ChildDecl("SMALL", {20, 20, 100, 60}), ChildDecl("WIDE", {0, 0, 300, 60})});
  QMdiSubWindow* small = Gui("SMALL")->sub();
  QMdiSubWindow* wide = Gui("WIDE")->sub();
  QMdiArea* area = wide->mdiArea();
  const QSize small_size = small->size();
  const QSize space = area->viewport()->size();
  wide->resize(space.width(), wide->height());
  area->setActiveSubWindow(wide);
  Pump(50);
  const int wide_height = wide->height();
  backend_->DoStandardAction(Gui("FRAME")->id(), StandardAction::kCascade);
  Pump(50);
  // SMALL, lowest in the stack, goes to the origin with its size unchanged.
  EXPECT_EQ(small->pos(), QPoint(0, 0));
  EXPECT_EQ(small->size(), small_size);
  EXPECT_GT(wide->x(), 0);
  EXPECT_EQ(wide->geometry().right() + 1, space.width());
  EXPECT_EQ(wide->height(), wide_height);
}

TEST_F(GeometryTest, WindowBelowItsThreadsTopIsDisabledButMovable) {
  OpenFrameWith({ChildDecl("BELOW", {10, 10, 150, 80})});
  GuiWindow* below = Gui("BELOW");
  // Clicking the button sends Accepted for field 1, which opens CALLEE0 on the same thread.
  QTest::mouseClick(qobject_cast<QPushButton*>(below->widget(1)), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return Gui("CALLEE0") != nullptr; }));
  ASSERT_TRUE(Settle());
  // Only the contents are disabled; the sub-window itself stays enabled so the user can still move
  // it.
  EXPECT_FALSE(below->surface()->isEnabled());
  EXPECT_TRUE(below->sub()->isEnabled());
  // The user moves it meanwhile.
  const DialogUnits& du = below->units();
  // Moves it by 30 by 20 units in pixels while it is blocked.
  const QPoint moved = below->sub()->pos() + QPoint(du.PxX(30), du.PxY(20));
  below->sub()->move(moved);
  Pump(50);
  for (const OpenWindowInfo& w : OpenWindows()) {
    // Closing the callee unblocks the child; the test then waits for its contents to be enabled
    // again.
    if (w.label == "CALLEE0") PostToWindow(w.id, event::CloseWindow, 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return below->surface()->isEnabled(); }));
  ASSERT_TRUE(Settle());
  Pump(50);
  // It stays where the user put it, and the model holds that place.
  EXPECT_EQ(below->sub()->pos(), moved);
  // The model holds the moved place, rounded from pixels to units.
  EXPECT_EQ(ModelGeometry(0).x, du.DuX(moved.x()));
  EXPECT_EQ(ModelGeometry(0).y, du.DuY(moved.y()));
}

// The splash: an MDI child without a caption bar, inside the frame.
TEST_F(GeometryTest, ChildWithoutCaptionBarHasNoFrame) {
  WindowDecl splash = ChildDecl("SPLASH", {20, 20, 120, 80});
  splash.kind = WindowKind::kMdiChildNoCaption;
  OpenFrameWith({splash, ChildDecl("PLAIN", {40, 40, 120, 80})});
  ASSERT_NE(Gui("SPLASH")->sub(), nullptr);
  // The no-caption kind sets the frameless hint; the plain child keeps its frame, and both share
  // one MDI area.
  EXPECT_TRUE(Gui("SPLASH")->sub()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(Gui("PLAIN")->sub()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Gui("SPLASH")->sub()->mdiArea(), Gui("PLAIN")->sub()->mdiArea());
}

TEST_F(GeometryTest, TopLevelWindowFarOffScreenComesBack) {
  // A corner far outside any screen; afterwards the host's top-left must lie in some screen's
  // available area.
  const WindowDecl lost{.label = "FAR",
                        .caption = "Far",
                        .rect = {30000, -9000, 4000, 3000},
                        .kind = WindowKind::kTopLevel,
                        .resizable = true};
  StartMain([&] { LoggingProcedure(lost, &logs_[0], &models_[0]); });
  ASSERT_TRUE(PumpUntil([&] { return Gui("FAR") != nullptr; }));
  ASSERT_TRUE(Settle());
  QWidget* host = Gui("FAR")->host();
  bool reachable = false;
  for (QScreen* s : QGuiApplication::screens()) {
    reachable = reachable || s->availableGeometry().contains(host->geometry().topLeft());
  }
  EXPECT_TRUE(reachable);
  // The model's x comes back below the declared 30000 once the fitted place is reported.
  ASSERT_TRUE(PumpUntil([&] { return ModelGeometry(0).x < 30000; }));
}

// A top-level window without a sizing border is fixed at its size, so the
// window manager gives it no resize handle; one with a border keeps a
// free maximum, and its minimum is its declared one.
TEST_F(GeometryTest, OnlyResizableTopLevelWindowsCanBeSized) {
  // Two top-level windows with the same layout, menu and status bar, differing only in whether
  // they have a sizing border.
  const auto decl = [](std::string label, bool resizable) {
    return WindowDecl{
        .label = label,
        .caption = label,
        .rect = {10, 10, 160, 60},
        .kind = WindowKind::kTopLevel,
        .resizable = resizable,
        .status_bar = true,
        .menu_bar = {{.field = -1, .text = "&File", .items = {{.field = -2, .text = "E&xit"}}}},
        .controls = {
            {.field = 1, .kind = ControlKind::kButton, .text = "&OK", .rect = {100, 40, 50, 14}}}};
  };
  StartMain([&] {
    runtime::Start(
        "Sizable", [&] { LoggingProcedure(decl("SIZABLE", true), &logs_[1], &models_[1]); }, 25000);
    LoggingProcedure(decl("FIXED", false), &logs_[0], &models_[0]);
  });
  ASSERT_TRUE(PumpUntil([&] { return Gui("FIXED") != nullptr && Gui("SIZABLE") != nullptr; }));
  ASSERT_TRUE(Settle());
  QWidget* fixed = Gui("FIXED")->host();
  // The fixed window's minimum and maximum equal its size, so no resize handle is offered.
  EXPECT_EQ(fixed->minimumSize(), fixed->size());
  EXPECT_EQ(fixed->maximumSize(), fixed->size());
  // The model keeps the declared 160 by 60 though the host also holds the menu bar's height.
  EXPECT_EQ(ModelGeometry(0).width, 160);
  EXPECT_EQ(ModelGeometry(0).height, 60);
  QWidget* sizable = Gui("SIZABLE")->host();
  // The sizable window's maximum stays Qt's largest widget size.
  EXPECT_EQ(sizable->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_LT(sizable->minimumWidth(), sizable->width());
}

// A window in picture units places its controls at 1.5 by 1.625 pixels a
// unit whatever its font, so an image sized by a picture's proportions
// keeps them; a window in its font's units does not, with a large font.
TEST_F(GeometryTest, PictureUnitsHoldWhateverTheFont) {
  // Both windows declare a 24-point font; only picture_units differs.
  const auto decl = [](std::string label, bool picture_units) {
    return WindowDecl{
        .label = label,
        .caption = label,
        .font = {"MS Sans Serif", 24},
        .picture_units = picture_units,
        .rect = {10, 10, 300, 300},
        .kind = WindowKind::kTopLevel,
        .controls = {{.field = 1, .kind = ControlKind::kImage, .rect = {10, 20, 200, 260}}}};
  };
  StartMain([&] {
    runtime::Start(
        "Fonts", [&] { LoggingProcedure(decl("FONT", false), &logs_[1], &models_[1]); }, 25000);
    LoggingProcedure(decl("PAGES", true), &logs_[0], &models_[0]);
  });
  ASSERT_TRUE(PumpUntil([&] { return Gui("PAGES") != nullptr && Gui("FONT") != nullptr; }));
  ASSERT_TRUE(Settle());
  const DialogUnits& pages = Gui("PAGES")->units();
  EXPECT_EQ(pages.x(), kPictureUnitPixelsX);
  EXPECT_EQ(pages.y(), kPictureUnitPixelsY);
  // In picture units the image lands at 10 × 1.5 = 15 and 20 × 1.625 = 32.5, rounded to 33, and
  // measures 200 × 1.5 = 300 by 260 × 1.625 = 422.5, rounded to 423.
  EXPECT_EQ(Gui("PAGES")->widget(1)->geometry(), QRect(15, 33, 300, 423));
  // The font window's unit comes from measuring its 24-point font, so it is wider than the picture
  // unit.
  EXPECT_GT(Gui("FONT")->units().x(), kPictureUnitPixelsX) << "a 24-point font has larger units";
}

}  // namespace
}  // namespace windows::qt

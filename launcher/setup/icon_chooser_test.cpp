/*
 * Tests the chooser in two layers: the widget-free IconChooserModel on its own, then the
 * IconChooser window opened through the bar's registry while button setup is open, with PE fixture
 * files and the library icon source. The window tests read results as a user would see them.
 * Preview colours are mapped back to icon indices, and highlight squares are compared by palette
 * colour. Each choice is checked both in button setup's working copy and in the bar's drawn image.
 */
#include "launcher/setup/icon_chooser.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "launcher/bar/button_pictures.h"
#include "launcher/config/paths.h"
#include "launcher/platform/colours.h"
#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/icon_chooser_model.h"
#include "launcher/setup/icon_source.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::findWidget;
using testkit::findWidgetAs;

// Each case sets a file, scrolls, then checks the range, the five previews and that the selection
// is still icon 0 (-1 when empty). A request past the maximum, such as 9 with 12 icons, is held at
// 7, and with five or fewer icons every request stays at 0.
TEST(IconChooserModel, RangeAndPreviewsFollowTheNumberOfIcons) {
  struct Case {
    int count;
    int position;  // scrolled to
    int maximum;
    std::array<int, 5> icons;  // shown by each preview, -1 hidden
  } cases[] = {
      {5, 0, 0, {0, 1, 2, 3, 4}},      {5, 3, 0, {0, 1, 2, 3, 4}},  // nothing to scroll
      {12, 0, 7, {0, 1, 2, 3, 4}},     {12, 7, 7, {7, 8, 9, 10, 11}},
      {12, 9, 7, {7, 8, 9, 10, 11}},  // kept in range
      {3, 0, 0, {0, 1, 2, -1, -1}},    {3, 2, 0, {0, 1, 2, -1, -1}},
      {0, 0, 0, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " icons at " << c.position);
    IconChooserModel m;
    m.setFile(c.count);
    m.scrollTo(c.position);
    EXPECT_EQ(m.maximum(), c.maximum);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.iconAt(i), c.icons[i]) << i;
    EXPECT_EQ(m.selected(), c.count > 0 ? 0 : -1);
  }
}

// With three icons, previews 3 and 4 show nothing, so clicks there must give false and leave icon
// 2 selected.
TEST(IconChooserModel, AClickOnAHiddenPreviewSelectsNothing) {
  IconChooserModel m;
  m.setFile(3);
  EXPECT_TRUE(m.click(2));
  EXPECT_EQ(m.selected(), 2);
  EXPECT_FALSE(m.click(3));
  EXPECT_FALSE(m.click(4));
  EXPECT_EQ(m.selected(), 2);
}

// The highlight follows the selected icon, not a preview slot: icon 2 is preview 2 at position 0,
// preview 1 at position 1, and no preview at position 3.
TEST(IconChooserModel, HighlightFollowsTheSelectionThroughScrolling) {
  IconChooserModel m;
  m.setFile(12);
  EXPECT_TRUE(m.highlighted(0));
  m.click(2);
  auto lit = [&] {
    std::vector<int> on;
    for (int i = 0; i < 5; ++i) {
      if (m.highlighted(i)) on.push_back(i);
    }
    return on;
  };
  EXPECT_EQ(lit(), std::vector<int>{2});
  m.scrollTo(3);  // icon 2 scrolled out
  EXPECT_EQ(lit(), std::vector<int>{});
  m.scrollTo(1);
  EXPECT_EQ(lit(), std::vector<int>{1});
  m.scrollTo(0);
  EXPECT_EQ(lit(), std::vector<int>{2});
}

// Seven icons give a maximum of 7 - 5 = 2, so a left step at 0 and a third right step both fail.
TEST(IconChooserModel, ArrowStepsStayInTheRange) {
  IconChooserModel m;
  m.setFile(7);  // range 0..2
  EXPECT_FALSE(m.stepLeft());
  EXPECT_TRUE(m.stepRight());
  EXPECT_TRUE(m.stepRight());
  EXPECT_FALSE(m.stepRight());
  EXPECT_EQ(m.position(), 2);
  EXPECT_TRUE(m.stepLeft());
  EXPECT_EQ(m.position(), 1);
}

// A two-button bar configuration for rig_.start; SetUp then opens button setup on button 1.
const QByteArray kBar = "[Options]\nNum_Buttons=2\n[Button_01]\nLeft=a,a\n[Button_02]\nLeft=b,b\n";

// The chooser as a user meets it: the real bar with its real picture
// loader, the real button setup window, and PE files of 12, 5 and 3 icon
// groups written by the tests; icon i is a square of iconFixtureColour(i).
class IconChooserTest : public ::testing::Test {
 protected:
  // Fixture files are written and the picture loader and setup windows are attached before the rig
  // starts. Button setup is opened last, so the chooser has a receiver for its choice.
  void SetUp() override {
    for (const auto& [name, count] :
         {std::pair{"twelve.icl", 12}, {"five.dll", 5}, {"three.exe", 3}}) {
      ASSERT_TRUE(testkit::writeFixture(rig_.dir.filePath(name), testkit::peWithIcons(count)));
    }
    rig_.bar.setPictures(&pictures_);
    registerSetupWindows(rig_.bar, icons_);
    ASSERT_TRUE(rig_.start(kBar));
    rig_.bar.openButtonSetup(1);
    ASSERT_NE(setup(), nullptr);
  }

  QString fixture(const char* name) const { return rig_.dir.filePath(QString::fromLatin1(name)); }
  ButtonSetupWindow* setup() {
    return dynamic_cast<ButtonSetupWindow*>(rig_.bar.registry().window(WindowRole::ButtonSetup));
  }
  IconChooser* chooser() {
    return dynamic_cast<IconChooser*>(rig_.bar.registry().window(WindowRole::IconChooser));
  }
  // Opens through the registry so the registered role builds the window, then reads it back from
  // the registry; null when no chooser is open.
  IconChooser* open(const QString& file) {
    OpenRequest r;
    r.iconFile = file;
    rig_.bar.registry().open(WindowRole::IconChooser, r);
    return chooser();
  }
  // The icon that preview i shows, by its colour; -1 when it is hidden or
  // empty.
  int shownIcon(IconChooser* w, int i) {
    auto* preview = findWidgetAs<QLabel>(w, QStringLiteral("imgPreview_%1").arg(i));
    if (preview == nullptr || preview->isHidden()) return -1;
    const QImage image = preview->pixmap().toImage();
    if (image.isNull()) return -1;
    // Pixel (1, 1) lies inside the single-colour square of a fixture icon, so its colour names the
    // icon.
    return iconOfColour(image.pixel(1, 1));
  }
  static int iconOfColour(QRgb colour) {
    // Only the twelve fixture colours are searched, which covers the largest file; any other
    // colour gives -1.
    for (int icon = 0; icon < 12; ++icon) {
      if (colour == testkit::iconFixtureColour(icon).rgb()) return icon;
    }
    return -1;
  }
  std::vector<int> shown(IconChooser* w) {
    std::vector<int> icons;
    for (int i = 0; i < 5; ++i) icons.push_back(shownIcon(w, i));
    return icons;
  }
  std::vector<int> highlighted(IconChooser* w) {
    // A square counts as lit when its window colour equals stored colour 0x80000002 resolved
    // against the chooser's palette.
    const QColor on = colourFor(0x80000002, w);
    std::vector<int> lit;
    for (int i = 0; i < 5; ++i) {
      QWidget* square = findWidget(w, QStringLiteral("shpHLite_%1").arg(i));
      if (square->palette().color(QPalette::Window) == on) lit.push_back(i);
    }
    return lit;
  }
  static QColor colourFor(StoredColour c, QWidget* w) { return colourFromStored(c, w->palette()); }
  // Button 1 as button setup holds it and as the bar draws it.
  QString buttonIcon() {
    // The file is cut to its name so the text does not depend on the temporary folder; for example
    // "twelve.icl 1".
    const IconValue& icon = setup()->model().working()[1].icon;
    return QStringLiteral("%1 %2").arg(QFileInfo(icon.file).fileName()).arg(icon.index);
  }
  // Maps the bar's pixel at button 1's centre back to an icon, checking that the choice reached
  // the drawing as well as button setup.
  int drawnIcon() { return iconOfColour(rig_.bar.image().pixel(*rig_.bar.buttonCentre(1))); }

  testkit::BarRig rig_;
  LibraryIconSource icons_;
  // The loader uses the rig's context, clock and figures, and looks pictures up in the fixture
  // folder.
  PictureLoader pictures_{rig_.bar.context(), rig_.clock, rig_.figures,
                          [this] { return rig_.dir.path(); }};
};

// For each file the window must open visible with range 7 for twelve icons and 0 otherwise.
// Previews start at icon 0 (hidden past three icons), icon 0 is lit, and the name box holds the
// path abbreviated with limit 30. Each window is closed before the next opens.
TEST_F(IconChooserTest, ShowsTheFileFiveIconsAtATime) {
  struct Case {
    const char* file;
    int maximum;
    std::vector<int> first;
  } cases[] = {
      {"five.dll", 0, {0, 1, 2, 3, 4}},
      {"twelve.icl", 7, {0, 1, 2, 3, 4}},
      {"three.exe", 0, {0, 1, 2, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    IconChooser* w = open(fixture(c.file));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Change Icon");
    auto* scroll = findWidgetAs<QScrollBar>(w, "hscBrowseIcons");
    EXPECT_EQ(scroll->minimum(), 0);
    EXPECT_EQ(scroll->maximum(), c.maximum);
    EXPECT_EQ(shown(w), c.first);
    EXPECT_EQ(highlighted(w), std::vector<int>{0});
    EXPECT_EQ(findWidgetAs<QLineEdit>(w, "txtFileName")->text(),
              abbreviatePath(fixture(c.file), 30));
    w->requestClose(false);
  }
  // The twelve at the end of the range.
  IconChooser* w = open(fixture("twelve.icl"));
  findWidgetAs<QScrollBar>(w, "hscBrowseIcons")->setValue(7);
  EXPECT_EQ(shown(w), (std::vector<int>{7, 8, 9, 10, 11}));
}

TEST_F(IconChooserTest, AClickOnAHiddenPreviewSelectsNothing) {
  IconChooser* w = open(fixture("three.exe"));
  // Preview 2 shows icon 2 of three and previews 3 and 4 are hidden, so the later clicks must not
  // move the selection; btnAll_16 then hands over index 2.
  QTest::mouseClick(findWidget(w, "imgPreview_2"), Qt::LeftButton);
  QTest::mouseClick(findWidget(w, "imgPreview_3"), Qt::LeftButton);
  QTest::mouseClick(findWidget(w, "imgPreview_4"), Qt::LeftButton);
  EXPECT_EQ(highlighted(w), std::vector<int>{2});
  testkit::clickWidget(w, "btnAll_16");
  EXPECT_EQ(buttonIcon(), "three.exe 2");
}

TEST_F(IconChooserTest, ArrowKeysScrollByOneWithinTheRangeAndTheHighlightFollows) {
  IconChooser* w = open(fixture("twelve.icl"));
  auto* scroll = findWidgetAs<QScrollBar>(w, "hscBrowseIcons");
  QTest::mouseClick(findWidget(w, "imgPreview_2"), Qt::LeftButton);
  EXPECT_EQ(w->model().selected(), 2);
  EXPECT_EQ(highlighted(w), std::vector<int>{2});
  // A left step at 0 changes nothing; three rights reach 3, where icon 2 is out of view; nine more
  // stop at the maximum 7; six lefts come to 1, where icon 2 sits in preview 1.
  testkit::sendKey(scroll, Qt::Key_Left);
  EXPECT_EQ(scroll->value(), 0);
  for (int i = 0; i < 3; ++i) testkit::sendKey(scroll, Qt::Key_Right);
  EXPECT_EQ(scroll->value(), 3);
  EXPECT_EQ(highlighted(w), std::vector<int>{}) << "icon 2 is scrolled out";
  for (int i = 0; i < 9; ++i) testkit::sendKey(scroll, Qt::Key_Right);
  EXPECT_EQ(scroll->value(), 7);
  for (int i = 0; i < 6; ++i) testkit::sendKey(scroll, Qt::Key_Left);
  EXPECT_EQ(scroll->value(), 1);
  EXPECT_EQ(highlighted(w), std::vector<int>{1}) << "icon 2 back in preview 1";
}

// Two choices are handed over in turn through btnAll_16, and the bar redraws each time; the window
// is never closed between them.
TEST_F(IconChooserTest, SelectHandsEachChoiceToButtonSetupAndStaysOpen) {
  IconChooser* w = open(fixture("twelve.icl"));
  QTest::mouseClick(findWidget(w, "imgPreview_1"), Qt::LeftButton);
  testkit::clickWidget(w, "btnAll_16");
  EXPECT_EQ(buttonIcon(), "twelve.icl 1");
  EXPECT_EQ(drawnIcon(), 1);
  QTest::mouseClick(findWidget(w, "imgPreview_4"), Qt::RightButton);  // any mouse button
  testkit::clickWidget(w, "btnAll_16");
  EXPECT_EQ(buttonIcon(), "twelve.icl 4");
  EXPECT_EQ(drawnIcon(), 4);
  // A double click: the press selects, the double click selects it.
  findWidgetAs<QScrollBar>(w, "hscBrowseIcons")->setValue(7);
  // At position 7, preview 3 shows icon 10, so the double click alone must hand over index 10
  // without btnAll_16.
  QTest::mouseDClick(findWidget(w, "imgPreview_3"), Qt::LeftButton);
  EXPECT_EQ(buttonIcon(), "twelve.icl 10");
  EXPECT_EQ(drawnIcon(), 10);
  EXPECT_TRUE(rig_.bar.registry().isOpen(WindowRole::IconChooser));
  EXPECT_TRUE(w->isVisible());
}

// Pressing btnAll_2 must take the chooser out of the registry at once, before the prompt for a
// picture file is answered.
TEST_F(IconChooserTest, BrowseClosesTheChooserBeforeButtonSetupsDialog) {
  // Cancelled, the dialog leaves no chooser.
  IconChooser* w = open(fixture("twelve.icl"));
  rig_.prompts.expectFile("Select Picture", "");
  testkit::clickWidget(w, "btnAll_2");
  EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::IconChooser));
  // Lets the queued events of the closed window run before the next open.
  testkit::processPendingEvents();
  // Answered with another library, button setup opens a new chooser on
  // it, which stays: the old one had closed before the dialog came.
  w = open(fixture("twelve.icl"));
  rig_.prompts.expectFile("Select Picture", fixture("five.dll"));
  testkit::clickWidget(w, "btnAll_2");
  testkit::processPendingEvents();
  ASSERT_NE(chooser(), nullptr);
  EXPECT_EQ(chooser()->iconFile(), fixture("five.dll"));
  EXPECT_EQ(chooser()->model().maximum(), 0);
  // Both expected prompts were consumed, so each Browse asked exactly once.
  EXPECT_EQ(rig_.prompts.pending(), 0u);
}

TEST_F(IconChooserTest, CloseAndEscCloseIt) {
  // The Close button (btnAll_0) and Escape on the scroll bar must each close the window. Neither
  // hands anything over, so button 1 keeps an empty file and index 0.
  for (bool esc : {false, true}) {
    IconChooser* w = open(fixture("twelve.icl"));
    if (esc) {
      testkit::sendKey(findWidget(w, "hscBrowseIcons"), Qt::Key_Escape);
    } else {
      testkit::clickWidget(w, "btnAll_0");
    }
    EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::IconChooser)) << esc;
    testkit::processPendingEvents();
  }
  EXPECT_EQ(buttonIcon(), " 0") << "no icon was handed over";
}

// Cancel in button setup must also take the chooser out of the registry.
TEST_F(IconChooserTest, ClosingButtonSetupClosesTheChooser) {
  open(fixture("twelve.icl"));
  setup()->clickButton(ButtonSetupWindow::Cancel);
  EXPECT_EQ(setup(), nullptr);
  EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::IconChooser));
  testkit::processPendingEvents();
}

// For 32 and 64 pixel buttons, each preview takes that size and lies inside its highlight square.
// Each square must miss the one before it and lie inside the preview box, and the Browse button
// must stay inside the window.
TEST_F(IconChooserTest, PreviewsTakeTheButtonSizeAndNoneCoversAnother) {
  for (int size : {32, 64}) {
    SCOPED_TRACE(size);
    rig_.state.barLayout.buttonSize = size;
    IconChooser* w = open(fixture("twelve.icl"));
    QRect previous;
    for (int i = 0; i < 5; ++i) {
      QWidget* preview = findWidget(w, QStringLiteral("imgPreview_%1").arg(i));
      EXPECT_EQ(preview->size(), QSize(size, size));
      QWidget* square = findWidget(w, QStringLiteral("shpHLite_%1").arg(i));
      EXPECT_TRUE(square->geometry().contains(preview->geometry())) << i;
      EXPECT_FALSE(square->geometry().intersects(previous)) << i;
      previous = square->geometry();
      EXPECT_TRUE(findWidget(w, "shpPreviewBox")->rect().contains(square->geometry()));
    }
    EXPECT_TRUE(w->rect().contains(findWidget(w, "btnAll_2")->geometry()));
    w->requestClose(false);
    testkit::processPendingEvents();
  }
}

// x is the screen's left edge plus one button width. y centres the window: on a 1080-pixel-high
// screen a 300-pixel window sits 390 below the top.
TEST_F(IconChooserTest, PlacedOneButtonWidthFromTheLeftAndCentredDown) {
  IconChooser* w = open(fixture("twelve.icl"));
  const QRect screen = rig_.bar.screen()->geometry();
  EXPECT_EQ(w->x(), screen.left() + rig_.bar.drawing().buttonWidth());
  EXPECT_EQ(w->y(), screen.top() + (screen.height() - w->height()) / 2);
}

// F1 on each focused control must reach the help port; the last recorded call's context is
// compared with the control's id.
TEST_F(IconChooserTest, F1ShowsTheFocusedControlsHelp) {
  IconChooser* w = open(fixture("twelve.icl"));
  struct Case {
    const char* control;
    int context;
  } cases[] = {{"txtFileName", 16001},
               {"hscBrowseIcons", 16003},
               {"btnAll_0", 16004},
               {"btnAll_16", 16005},
               {"btnAll_2", 16006}};
  for (const Case& c : cases) {
    QWidget* control = findWidget(w, c.control);
    control->setFocus();
    testkit::sendKey(control, Qt::Key_F1);
    ASSERT_FALSE(rig_.help.calls().empty());
    EXPECT_EQ(rig_.help.calls().back().context, c.context) << c.control;
  }
}

}  // namespace
}  // namespace pegrl32

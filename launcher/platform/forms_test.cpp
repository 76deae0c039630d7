/*
 * Tests the form helpers on real widgets: combo modes step by step on one combo, select-all after
 * a real click, the status text switch, screen placement, the stay-on-top toggle on a shown
 * window, fixed form size, the status bar's geometry and check-box round trips. Tests that show a
 * window wait until it is exposed before acting.
 */
#include "launcher/platform/forms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

TEST(Forms, SelectComboItemModes) {
  QComboBox combo;
  combo.addItems({"Games", "Tools", "Startup"});
  // Each step runs on the state the one before left; the combo starts as Games, Tools, Startup.
  struct Step {
    const char* text;
    ComboMode mode;
    int result;
    int currentIndex;
    int count;
  } steps[] = {
      {"tools", ComboMode::Select, kComboDone, 1, 3},
      {"Office", ComboMode::Select, kComboAbsent, 1, 3},
      {"GAMES", ComboMode::SelectOrAdd, kComboAlreadyPresent, 0, 3},
      {"Office", ComboMode::SelectOrAdd, kComboDone, 3, 4},
      {"startup", ComboMode::Remove, kComboDone, -1, 3},
      {"startup", ComboMode::Remove, kComboAbsent, -1, 3},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(selectComboItem(&combo, s.text, s.mode), s.result) << s.text;
    EXPECT_EQ(combo.currentIndex(), s.currentIndex) << s.text;
    EXPECT_EQ(combo.count(), s.count) << s.text;
  }
  // Office was added as index 3 of 4; removing Startup then moved it to index 2.
  EXPECT_EQ(combo.itemText(2), "Office");
}

TEST(Forms, SelectAllTextSurvivesTheClickThatGaveTheFocus) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* other = new QLineEdit("first", &form);
  auto* box = new QLineEdit("notepad.exe", &form);
  box->setObjectName("txtCommand");
  layout->addWidget(other);
  layout->addWidget(box);
  selectAllTextOnFocus(box);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Focus starts elsewhere so that the click is what gives the box the focus.
  other->setFocus();
  testkit::processPendingEvents();

  testkit::clickWidget(&form, "txtCommand");
  testkit::processPendingEvents();
  EXPECT_TRUE(box->hasFocus());
  // The whole text selected shows that the deferred selection outlived the click's own cursor
  // placement.
  EXPECT_EQ(box->selectedText(), "notepad.exe");
}

TEST(Forms, ShowStatusTextFollowsShowStatusBars) {
  QLabel status("old");
  Confirmations confirmations;
  confirmations.showStatusBars = false;
  showStatusText(confirmations, "Help text", &status);
  EXPECT_EQ(status.text(), "old");
  confirmations.showStatusBars = true;
  showStatusText(confirmations, "Help text", &status);
  EXPECT_EQ(status.text(), "Help text");
}

TEST(Forms, CenterFormWithDivisorThree) {
  QWidget form;
  form.resize(200, 90);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Divisor 3 puts the frame a third of the spare height down: a 1080-high screen at top 0 and a
  // 120-high frame give a top of 320.
  centerForm(&form, 3);
  const QRect screen = form.screen()->geometry();
  const QRect frame = form.frameGeometry();
  EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
  EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 3);
}

TEST(Forms, SetTopmostKeepsTheWindowShown) {
  QWidget window;
  window.setWindowTitle("Rookstep");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  setTopmost(&window, true);
  // Lets the flag change reach the native window before it is read back.
  testkit::processPendingEvents();
  testkit::WindowFacts facts = testkit::readWindow(&window);
  EXPECT_TRUE(facts.flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(facts.visible);
  EXPECT_EQ(facts.title, "Rookstep");
  setTopmost(&window, false);
  facts = testkit::readWindow(&window);
  EXPECT_FALSE(facts.flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(facts.visible);
}

TEST(Forms, FixFormSizeKeepsTheAdjustedSizeAndFixesIt) {
  const auto makeForm = [](QWidget& form) {
    auto* column = new QVBoxLayout(&form);
    column->addWidget(new QLabel(QStringLiteral("A form of two rows"), &form));
    column->addWidget(new QLineEdit(&form));
  };
  QWidget adjusted;
  makeForm(adjusted);
  adjusted.adjustSize();
  QWidget fixed;
  makeForm(fixed);
  fixFormSize(&fixed);
  // The size must equal what adjustSize alone gives, with minimum and maximum pinned to it.
  EXPECT_EQ(fixed.size(), adjusted.size());
  EXPECT_EQ(fixed.minimumSize(), fixed.size());
  EXPECT_EQ(fixed.maximumSize(), fixed.size());
  // A second call on an already fixed form keeps the same size.
  fixFormSize(&fixed);  // shown again
  EXPECT_EQ(fixed.size(), adjusted.size());
}

TEST(Forms, PlaceStatusBarAndCheckBoxes) {
  QWidget form;
  form.resize(300, 200);
  QLabel status("ready", &form);
  status.resize(50, 20);
  placeStatusBar(&form, &status);
  // 300 less 8 gives the width 292; a 200-high form less the 20-pixel label puts it at y 180.
  EXPECT_EQ(status.geometry(), QRect(0, 180, 292, 20));

  QCheckBox box;
  // boolToCheck returns an int, so it is cast back to Qt::CheckState for the box.
  box.setCheckState(static_cast<Qt::CheckState>(boolToCheck(true)));
  EXPECT_TRUE(checkToBool(&box));
  box.setCheckState(static_cast<Qt::CheckState>(boolToCheck(false)));
  EXPECT_FALSE(checkToBool(&box));
}

}  // namespace
}  // namespace pegrl32

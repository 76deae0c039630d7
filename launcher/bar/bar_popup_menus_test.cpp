// The bar's own popup menus on the real bar offscreen: what each choice
// runs, what the move menu writes, and the timers while a menu is open.

#include "launcher/bar/bar_popup_menus.h"

#include <gtest/gtest.h>

#include <QTest>

#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

using testkit::BarRig;

// Two buttons on a bottom bar (Location 3). Button 1 has Left, Right and Middle entries, and there
// is one user section.
constexpr char kConfig[] =
    "[Options]\nNum_Buttons=2\nNumberOfButtonsDisplayed=2\nLocation=3\n"
    "[Button_01]\nLeft=Edit,editor\nRight=Pick,Menu\nMiddle=Other,other\n"
    "[Tools]\n00=Term,term\n";

class MenuDispatch : public ::testing::Test {
 protected:
  // Passing null puts the bar's own menus back. The two fake windows log their "show" into the
  // fixture's log.
  void SetUp() override {
    rig_.bar.setMenus(nullptr);  // the bar's own
    testkit::registerFakeWindow(rig_.bar.registry(), WindowRole::ButtonSetup, "buttons", &log_,
                                nullptr);
    testkit::registerFakeWindow(rig_.bar.registry(), WindowRole::CommandLine, "command line", &log_,
                                nullptr);
    ASSERT_TRUE(rig_.start(kConfig));
  }
  // A button the bar does not show gives the point (0, 0).
  QPoint centre(int button) { return rig_.bar.buttonCentre(button).value_or(QPoint()); }
  // Gives the first argument of each started process, which is the entry's program.
  QStringList started() const {
    QStringList out;
    for (const auto& c : rig_.starter.calls()) out << c.arguments.value(0);
    return out;
  }

  BarRig rig_;
  QStringList log_;
};

TEST_F(MenuDispatch, MainMenuRunsTheCaptionsCommand) {
  // Right-clicking the command button opens the main menu. Choice 10 opens the command line
  // window.
  rig_.prompts.expectMenu("About Pegrail|Configure Pegrail", 10);  // Command Line...
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, centre(0));
  EXPECT_EQ(log_, QStringList({"command line show"}));
  const MenuRequest& menu = rig_.prompts.prompts().back().menu;
  // Because the bar is at the bottom, its menu is placed above it and anchored at the frame's top
  // edge.
  EXPECT_TRUE(menu.above) << "a bottom bar's menu opens above it";
  EXPECT_EQ(menu.at->y(), rig_.bar.frameGeometry().top());

  // F10 opens the main menu. Choice 6 asks to restart, and answering No keeps the bar as it is.
  rig_.prompts.expectMenu("Load Ini File:...", 6)
      .expectMessage("Do you really want to Restart Pegrail?", Answer::No, 31969);
  QTest::keyClick(&rig_.bar, Qt::Key_F10);
}

TEST_F(MenuDispatch, ButtonMenuRunsTheChosenEntryOrConfiguresTheButton) {
  // Choice 30 is mouse key 3 with no shift, so the Middle entry's program runs.
  rig_.prompts.expectMenu("Configure Button...|Edit|Other", 30);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(started(), QStringList({"other"}));
  rig_.prompts.expectMenu("Configure Button...", 1);
  // A Control right-click gives a menu with only the configure item, and choosing it opens button
  // setup.
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::ControlModifier, centre(1));
  EXPECT_EQ(log_, QStringList({"buttons show"}));
  // Closed without a choice: nothing.
  rig_.prompts.expectMenu("Edit", std::nullopt);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(started().size(), 1);
}

TEST_F(MenuDispatch, MoveMenuWritesOnlyANewLocation) {
  // Choosing 3, the current location, must leave the file untouched. Choosing 1 writes Location
  // and moves the bar to the top of the available area.
  const QByteArray before = rig_.configBytes();
  rig_.prompts.expectMenu("Top|Right|Bottom", 3);
  rig_.bar.showMoveMenu();
  EXPECT_EQ(rig_.configBytes(), before);
  EXPECT_FALSE(rig_.prompts.prompts().back().menu.at.has_value()) << "at the cursor";
  rig_.prompts.expectMenu("Top|Right|Bottom", 1);
  rig_.bar.showMoveMenu();
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"Location"), "1");
  EXPECT_EQ(rig_.state.barLayout.location, 1);
  EXPECT_EQ(rig_.bar.y(), rig_.bar.screen()->availableGeometry().top());
}

TEST_F(MenuDispatch, SectionsMenuGivesTheChosenNameOrWarns) {
  // The one section, Tools, is item 1. After the file is rewritten without sections, the warning
  // comes instead of a menu.
  rig_.prompts.expectMenu("Tools", 1);
  EXPECT_EQ(rig_.bar.chooseSection(), std::optional<QString>("Tools"));
  rig_.writeConfig("[Options]\n");
  rig_.prompts.expectMessage("No Sections available to run in the current configuration file.",
                             Answer::Ok, 31992);
  EXPECT_EQ(rig_.bar.chooseSection(), std::nullopt);
}

// The spy records the timers while its menu is "open". Both timers must be stopped then and
// running again afterwards, except that with tips off the tip timer stays stopped.
TEST_F(MenuDispatch, TimersStopWhileAMenuIsOpen) {
  bool hotKeyRan = true, tipRan = true;
  testkit::FakePopupMenus spy;
  spy.whileOpen = [&] {
    hotKeyRan = rig_.bar.hotKeyTimerRunning();
    tipRan = rig_.bar.tipTimerRunning();
  };
  rig_.bar.setMenus(&spy);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, centre(0));
  ASSERT_EQ(spy.calls.size(), 1u);
  EXPECT_FALSE(hotKeyRan);
  EXPECT_FALSE(tipRan);
  EXPECT_TRUE(rig_.bar.hotKeyTimerRunning());
  EXPECT_TRUE(rig_.bar.tipTimerRunning());
  rig_.bar.setToolTips(false);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, centre(0));
  EXPECT_TRUE(rig_.bar.hotKeyTimerRunning());
  EXPECT_FALSE(rig_.bar.tipTimerRunning()) << "tips off: the tip timer stays stopped";
}

}  // namespace
}  // namespace pegrl32

// The setup windows open together over the real bar: button setup, the
// section editor and the options dialog, each the real window.

#include "launcher/setup/setup_windows.h"

#include <gtest/gtest.h>

#include <QTest>

#include "launcher/setup/button_setup_window.h"
#include "launcher/setup/options_dialog.h"
#include "launcher/setup/section_editor.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

// Three buttons, each with a text face and a Left command, plus the Startup and Tools sections
// that the editor opens.
const QByteArray kConfig =
    "[Options]\nNum_Buttons=3\nNumberOfButtonsDisplayed=6\nConfirm_Bar_Exit=No\n"
    "[Button_01]\nIcon=,0,T1\nLeft=P1,prog1\n"
    "[Button_02]\nIcon=,0,T2\nLeft=P2,prog2\n"
    "[Button_03]\nIcon=,0,T3\nLeft=P3,prog3\n"
    "[Startup]\n00=Clock,xclock\n"
    "[Tools]\n00=Edit,gedit\n";

class SetupWindowsTogether : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers before start, so the setup factories exist while the rig starts the bar.
    registerSetupWindows(rig_.bar, icons_);
    ASSERT_TRUE(rig_.start(kConfig));
  }
  template <typename W>
  W* window(WindowRole role) {
    return dynamic_cast<W*>(rig_.bar.registry().window(role));
  }
  ButtonSetupWindow* setup() { return window<ButtonSetupWindow>(WindowRole::ButtonSetup); }
  SectionEditor* editor() { return window<SectionEditor>(WindowRole::SectionEditor); }
  void editSection(const QString& name) {
    LaunchEntry e;
    e.command = QStringLiteral("Edit Section:");
    e.parameters = name;
    rig_.bar.runner().runCommand(e);
  }

  testkit::BarRig rig_;
  testkit::FakeIconSource icons_;
};

TEST_F(SetupWindowsTogether, TheEditorBesideButtonSetupLeavesTheBarItsChooser) {
  rig_.bar.openButtonSetup(1);
  ASSERT_NE(setup(), nullptr);
  editSection("Tools");
  ASSERT_NE(editor(), nullptr);
  // With no edits, a user close closes without asking; the registry entry goes once events are
  // processed.
  EXPECT_EQ(editor()->requestClose(true), CloseResult::Closed);
  testkit::processPendingEvents();
  EXPECT_EQ(editor(), nullptr);

  // Still the chooser: a click on the bar selects, and runs nothing.
  ASSERT_TRUE(rig_.bar.buttonSetupOpen());
  // Clicks button 2's centre. With button setup still open the click selects the button, and the
  // empty starter log shows prog2 was not run.
  QTest::mouseClick(&rig_.bar, Qt::LeftButton, Qt::NoModifier, *rig_.bar.buttonCentre(2));
  EXPECT_EQ(setup()->selected(), 2);
  EXPECT_TRUE(rig_.starter.calls().empty());
  // An Add draws the new button after the others, a blank face like the
  // third's.
  EXPECT_FALSE(rig_.bar.buttonCentre(4).has_value());
  // Add takes the button count from 3 to 4, and the bar then has a centre for button 4.
  setup()->menuItem(0, 3);
  EXPECT_EQ(setup()->model().count(), 4);
  ASSERT_TRUE(rig_.bar.buttonCentre(4).has_value());
  const QPoint fourth = *rig_.bar.buttonCentre(4);
  ASSERT_TRUE(rig_.bar.image().rect().contains(fourth));
  // Buttons 3 and 4 show the same colour at their centres, so the new button drew the same blank
  // face.
  EXPECT_EQ(rig_.bar.image().pixel(fourth), rig_.bar.image().pixel(*rig_.bar.buttonCentre(3)));
}

TEST_F(SetupWindowsTogether, TheBarsExitAsksEveryChangedWindow) {
  rig_.bar.openButtonSetup(1);
  setup()->menuItem(0, 3);  // Add
  editSection("Tools");
  testkit::typeInto(editor(), "txtPrgmInfo_0", "!");
  const QByteArray before = rig_.configBytes();
  // Newest first; a Cancel keeps both windows and the bar.
  rig_.prompts.expectMessage("[Tools] section have changed", Answer::Cancel, 31971);
  // The editor, the newest window, is asked first; Cancel stops the whole exit, so neither window
  // is asked again and the bar stays loaded.
  rig_.bar.exit();
  EXPECT_FALSE(rig_.bar.unloaded());
  EXPECT_NE(editor(), nullptr);
  EXPECT_NE(setup(), nullptr);
  rig_.prompts.expectMessage("[Tools] section have changed", Answer::No, 31971);
  // The second exit goes through both windows; a No from each discards its changes, so the bar
  // unloads.
  rig_.prompts.expectMessage("Some settings have changed.", Answer::No, 31971);
  rig_.bar.exit();
  EXPECT_TRUE(rig_.bar.unloaded());
  EXPECT_EQ(rig_.prompts.pending(), 0u);
  // Neither window wrote anything, so the file still holds the bytes taken before the edit.
  EXPECT_EQ(rig_.configBytes(), before) << "both answered No";
  testkit::processPendingEvents();
}

TEST_F(SetupWindowsTogether, EditStartUpSectionHandsOverFromTheOptionsDialog) {
  rig_.bar.openOptions();
  auto* options = window<OptionsDialog>(WindowRole::Options);
  ASSERT_NE(options, nullptr);
  // EditStartup closes the options dialog and opens the editor on Startup; events are processed
  // before the registry is checked.
  EXPECT_EQ(options->clickButton(OptionsDialog::EditStartup), CloseResult::Closed);
  testkit::processPendingEvents();
  EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::Options));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->model().section(), "Startup");
  EXPECT_EQ(editor()->model().entry(0).command, "xclock");
}

// Each setup window is as large as its design and no larger or smaller:
// the window manager, told its size is fixed, gives it no resize handle.
TEST_F(SetupWindowsTogether, EachWindowIsFixedAtItsSize) {
  rig_.bar.openButtonSetup(1);
  editSection("Tools");
  testkit::processPendingEvents();
  const std::pair<const char*, QWidget*> windows[] = {{"button setup", setup()},
                                                      {"section editor", editor()}};
  // A fixed size shows as minimum, maximum and current size all equal.
  for (const auto& [name, w] : windows) {
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->minimumSize(), w->size()) << name;
    EXPECT_EQ(w->maximumSize(), w->size()) << name;
  }
  // Both windows close before the options dialog opens, since it is refused while button setup is
  // open.
  EXPECT_EQ(editor()->requestClose(true), CloseResult::Closed);
  EXPECT_EQ(setup()->requestClose(true), CloseResult::Closed);
  testkit::processPendingEvents();
  rig_.bar.openOptions();
  testkit::processPendingEvents();
  auto* options = window<OptionsDialog>(WindowRole::Options);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->minimumSize(), options->size());
  EXPECT_EQ(options->maximumSize(), options->size());
}

}  // namespace
}  // namespace pegrl32

// The command-line window offscreen on a configuration file in a temporary
// folder, over the command rig's fakes (and the real bar where opening and
// the options dialog are concerned).

#include "launcher/setup/run_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "launcher/commands/command_test_rig.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::findWidgetAs;
using testkit::RecordingHelp;

// The help id expected with the cannot-find-file message after a failed start.
constexpr int kCannotFindFileHelp = 31977;

// The registry builds the window from the rig's ports, with a focus-bar callback that only counts
// its calls. History capacity is 10 in both the state and the file.
class RunDialogTest : public ::testing::Test {
 protected:
  RunDialogTest() {
    rig_.state.commandHistory.setMaxLength(10);
    rig_.writeConfig("[Options]\nCommandHistoryEntries=10\n");
    registry_.registerFactory(WindowRole::CommandLine, [this](WindowRegistry::ClosedFn closed) {
      return std::make_unique<RunDialog>(SetupPorts{rig_.ctx, rig_.runner, registry_},
                                         std::move(closed), [this] { ++barFocused_; });
    });
  }
  // Closes any window still open before the rig and registry go away.
  ~RunDialogTest() override { registry_.closeAll(false); }

  // Goes through the registry, so opening again reuses the open window; returns null if none is
  // registered.
  RunDialog* open(bool minimized = false) {
    OpenRequest r;
    r.minimized = minimized;
    registry_.open(WindowRole::CommandLine, r);
    return dialog();
  }
  // Null once the window has unloaded, which is how the tests check whether it closed.
  RunDialog* dialog() const {
    return dynamic_cast<RunDialog*>(registry_.window(WindowRole::CommandLine));
  }
  template <typename T>
  T* control(const QString& name) {
    return findWidgetAs<T>(dialog(), name);
  }
  QComboBox* combo() { return control<QComboBox>(QStringLiteral("cmbFileName")); }
  // setEditText fires editTextChanged, so OK's enabled state follows the typed line.
  void type(const QString& commandLine, const QString& parameters = {}) {
    combo()->setEditText(commandLine);
    control<QLineEdit>(QStringLiteral("txtParameters"))->setText(parameters);
  }
  // Types the line into a freshly opened window and presses OK.
  void runLine(const QString& commandLine, const QString& parameters = {}) {
    open();
    type(commandLine, parameters);
    dialog()->clickButton(RunDialog::Ok);
  }
  QStringList historySection() const { return rig_.config.readSection(kCommandHistorySection); }
  // An empty array if the file cannot be read.
  QByteArray configBytes() const {
    QFile f(rig_.state.settings.configFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  testkit::CommandRig rig_;
  WindowRegistry registry_;
  int barFocused_ = 0;
};

// An empty line starts nothing and leaves the window open; then Advanced toggles between a taller
// full layout and the exact compact height.
TEST_F(RunDialogTest, OpensCompactWithOkDisabledWhileTheLineIsEmpty) {
  RunDialog* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Pegrail's Command Line");
  EXPECT_FALSE(d->isFull());
  EXPECT_FALSE(control<QWidget>(QStringLiteral("fraAdvanced"))->isVisible());
  auto* ok = control<QPushButton>(QStringLiteral("btnFinished_0"));
  EXPECT_FALSE(ok->isEnabled());
  type(QStringLiteral("x"));
  EXPECT_TRUE(ok->isEnabled());
  type(QString());
  EXPECT_FALSE(ok->isEnabled());
  d->clickButton(RunDialog::Ok);
  EXPECT_TRUE(rig_.starter.calls().empty());
  EXPECT_EQ(dialog(), d);

  // Advanced shows the full layout, which is taller, and back.
  const int compact = d->height();
  d->clickButton(RunDialog::Advanced);
  EXPECT_TRUE(d->isFull());
  EXPECT_TRUE(control<QRadioButton>(QStringLiteral("optSize_2"))->isEnabled());
  // Full layout with Normal size: the rectangle boxes stay disabled.
  EXPECT_FALSE(control<QLineEdit>(QStringLiteral("txtSizePosition_0"))->isEnabled());
  EXPECT_GT(d->height(), compact);
  d->clickButton(RunDialog::Advanced);
  EXPECT_EQ(d->height(), compact);
  EXPECT_FALSE(control<QRadioButton>(QStringLiteral("optSize_2"))->isEnabled());
}

// A failed start keeps the window, its text, the focus, the history and the file byte for byte. A
// good start closes the window and puts its entry at 00, shifting the old one to 01. A run
// differing only in case replaces it, so the count stays 2.
TEST_F(RunDialogTest, AFailedStartChangesNothingAndAGoodOneGoesOnTop) {
  rig_.writeConfig(
      "[Options]\nCommandHistoryEntries=10\n[CommandHistory]\n00=,old,,NORMAL,0,0,0,0,NONE,,\n");
  rig_.state.commandHistory.load(rig_.config);
  const QByteArray before = configBytes();

  // The starter fails the next start, and the prompt must show this message with its help id.
  rig_.starter.willFail();
  rig_.prompts.expectMessage("Cannot find file prog", Answer::Ok, kCannotFindFileHelp);
  runLine(QStringLiteral("prog arg"));
  ASSERT_NE(dialog(), nullptr) << "the window stays";
  EXPECT_EQ(combo()->currentText(), "prog arg");
  const QWidget* focus = dialog()->focusWidget();
  EXPECT_TRUE(focus == combo() || focus == combo()->lineEdit());
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 1);
  EXPECT_EQ(configBytes(), before);
  dialog()->clickButton(RunDialog::Cancel);
  EXPECT_EQ(dialog(), nullptr);

  runLine(QStringLiteral("prog arg"));
  EXPECT_EQ(dialog(), nullptr) << "OK closes the window";
  ASSERT_EQ(rig_.starter.calls().size(), 2u);
  // The line is split on the space into program and argument.
  EXPECT_EQ(rig_.starter.calls()[1].arguments, (QStringList{"prog", "arg"}));
  EXPECT_EQ(rig_.state.commandHistory.list(0), ",prog arg,,NORMAL,0,0,0,0,NONE,,");
  EXPECT_TRUE(
      configBytes().contains("[CommandHistory]\n01=,old,,NORMAL,0,0,0,0,NONE,,\n"
                             "00=,prog arg,,NORMAL,0,0,0,0,NONE,,\n"));

  runLine(QStringLiteral("PROG ARG"));
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 2);
  EXPECT_EQ(rig_.state.commandHistory.list(0), ",PROG ARG,,NORMAL,0,0,0,0,NONE,,");
  EXPECT_EQ(historySection(),
            (QStringList{",old,,NORMAL,0,0,0,0,NONE,,", ",PROG ARG,,NORMAL,0,0,0,0,NONE,,"}));
}

// A new line runs its own words only: the line before it, shown again when
// the window opens, gives it nothing. A line with a comma is kept split, so
// that it runs the same words from the history.
TEST_F(RunDialogTest, ANewLineRunsItsOwnWordsOnly) {
  // Only the line is typed, as a user does; the other boxes stay as shown.
  for (const char* line : {"prog first", "prog second", "prog a,b"}) {
    // OK closes the window, so each line is typed into a new one.
    open();
    combo()->setEditText(QString::fromLatin1(line));
    dialog()->clickButton(RunDialog::Ok);
  }
  ASSERT_EQ(rig_.starter.calls().size(), 3u);
  EXPECT_EQ(rig_.starter.calls()[0].arguments, (QStringList{"prog", "first"}));
  EXPECT_EQ(rig_.starter.calls()[1].arguments, (QStringList{"prog", "second"}));
  EXPECT_EQ(rig_.starter.calls()[2].arguments, (QStringList{"prog", "a,b"}));
  EXPECT_EQ(historySection(), (QStringList{",prog first,,NORMAL,0,0,0,0,NONE,,",
                                           ",prog second,,NORMAL,0,0,0,0,NONE,,",
                                           ",prog,,NORMAL,0,0,0,0,NONE,,a,b"}));

  open();
  // Item 0 is the newest entry, the comma line.
  combo()->setCurrentIndex(0);
  dialog()->chooseHistoryItem(0);
  dialog()->clickButton(RunDialog::Ok);
  ASSERT_EQ(rig_.starter.calls().size(), 4u);
  EXPECT_EQ(rig_.starter.calls()[3].arguments, (QStringList{"prog", "a,b"}));
}

// With capacity 0 the run still happens, nothing is stored and the section is written with no
// entries.
TEST_F(RunDialogTest, WithCapacityZeroNothingIsAddedAndTheSectionIsWrittenEmpty) {
  rig_.writeConfig(
      "[Options]\nCommandHistoryEntries=0\n[CommandHistory]\n00=,old,,NORMAL,0,0,0,0,NONE,,\n");
  rig_.state.commandHistory.setMaxLength(0);
  runLine(QStringLiteral("prog"));
  EXPECT_EQ(rig_.starter.calls().size(), 1u);
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 0);
  EXPECT_TRUE(configBytes().contains("[CommandHistory]"));
  EXPECT_TRUE(historySection().isEmpty());
}

// Each entry must fill the controls: the item text joins command and parameters, and a non-Normal
// size or launch type opens the full layout. The x box is enabled only for Custom. Closing between
// cases makes every open a fresh compact window.
TEST_F(RunDialogTest, AHistoryItemFillsTheControlsAndItsLayout) {
  struct Case {
    const char* entry;
    bool full;
    int size;
    int launchType;
    const char* x;
  } cases[] = {
      {",prog,,NORMAL,0,0,0,0,NONE,,a b", false, 1, 0, "0"},
      {",prog,,MAX,0,0,0,0,NONE,,a b", true, 3, 0, "0"},
      {",prog,,CUSTOM,10,20,300,400,NONE,,a b", true, 4, 0, "10"},
      {",prog,,NORMAL,0,0,0,0,ON TOP,,a b", true, 1, 2, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    rig_.state.commandHistory.clear();
    rig_.state.commandHistory.add(QString::fromLatin1(c.entry));
    RunDialog* d = open();
    EXPECT_EQ(combo()->currentText(), "prog");
    EXPECT_EQ(combo()->itemText(0), "prog a b");
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtParameters"))->text(), "a b");
    EXPECT_EQ(d->isFull(), c.full);
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("optSize_%1").arg(c.size))->isChecked());
    EXPECT_TRUE(
        control<QRadioButton>(QStringLiteral("optLaunchType_%1").arg(c.launchType))->isChecked());
    auto* x = control<QLineEdit>(QStringLiteral("txtSizePosition_0"));
    EXPECT_EQ(x->text(), c.x);
    EXPECT_EQ(x->isEnabled(), c.size == 4);
    d->requestClose(false);
  }
}

TEST_F(RunDialogTest, EscInTheComboRestoresItsTextAndElsewhereCancels) {
  rig_.state.commandHistory.add(QStringLiteral(",first,,NORMAL,0,0,0,0,NONE,,"));
  RunDialog* d = open();
  d->activateWindow();
  // Key events need an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  combo()->setFocus();
  // Moves the cursor to the end without selecting, so the typed text is appended.
  combo()->lineEdit()->end(false);
  QTest::keyClicks(combo(), QStringLiteral(" --more"));
  EXPECT_EQ(combo()->currentText(), "first --more");
  QTest::keyClick(combo(), Qt::Key_Escape);
  EXPECT_EQ(combo()->currentText(), "first");
  EXPECT_EQ(dialog(), d);

  auto* parameters = control<QLineEdit>(QStringLiteral("txtParameters"));
  parameters->setFocus();
  // Outside the combo, Esc reaches reject, which cancels and closes because keep-open is off.
  QTest::keyClick(parameters, Qt::Key_Escape);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(rig_.starter.calls().empty());
}

// The flag comes from the state and loading writes nothing. Each click writes at once. After OK
// the window minimizes with the new entry shown as item 0, and Cancel minimizes and calls the
// focus-bar callback once.
TEST_F(RunDialogTest, KeepWindowOpenMinimizesAfterARunAndWritesOnlyChanges) {
  rig_.state.settings.keepCommandLineOpen = true;  // read at start-up, not written since
  RunDialog* d = open();
  auto* keep = control<QCheckBox>(QStringLiteral("chkWindowOpen"));
  EXPECT_TRUE(keep->isChecked());
  EXPECT_FALSE(configBytes().contains("KeepCommandLineOpen")) << "loading writes nothing";

  keep->click();
  EXPECT_FALSE(rig_.state.settings.keepCommandLineOpen);
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"KeepCommandLineOpen"), "No");
  keep->click();
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"KeepCommandLineOpen"), "Yes");

  type(QStringLiteral("prog"), QStringLiteral("one"));
  d->clickButton(RunDialog::Ok);
  ASSERT_EQ(dialog(), d);
  EXPECT_TRUE(d->isMinimized());
  EXPECT_EQ(combo()->currentIndex(), 0);
  EXPECT_EQ(combo()->currentText(), "prog");
  EXPECT_EQ(combo()->itemText(0), "prog one");

  EXPECT_EQ(barFocused_, 0);
  d->clickButton(RunDialog::Cancel);
  EXPECT_EQ(dialog(), d) << "Cancel minimizes too";
  EXPECT_TRUE(d->isMinimized());
  EXPECT_EQ(barFocused_, 1) << "and gives the bar the focus";
}

TEST_F(RunDialogTest, WhatRunsIsWhatTheHistoryRunsLater) {
  // A comma line is stored split and rerun from history with the same words; the rerun adds no
  // second entry.
  runLine(QStringLiteral("printf a,b"));
  EXPECT_EQ(rig_.state.commandHistory.list(0), ",printf,,NORMAL,0,0,0,0,NONE,,a,b");
  open();
  dialog()->chooseHistoryItem(0);
  EXPECT_EQ(combo()->currentText(), "printf");
  dialog()->clickButton(RunDialog::Ok);
  ASSERT_EQ(rig_.starter.calls().size(), 2u);
  for (const auto& call : rig_.starter.calls()) {
    EXPECT_EQ(call.arguments, (QStringList{"printf", "a,b"}));
  }
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 1);

  // The start-up folder is the program's own folder.
  runLine(QStringLiteral("/usr/bin/env x"));
  EXPECT_EQ(rig_.starter.calls().back().arguments, (QStringList{"/usr/bin/env", "x"}));
  EXPECT_EQ(QDir(rig_.starter.calls().back().folder), QDir(QStringLiteral("/usr/bin/")));
  EXPECT_EQ(rig_.state.commandHistory.list(0), ",/usr/bin/env x,,NORMAL,0,0,0,0,NONE,,");

  // A program whose own name holds a comma runs but is not recorded.
  runLine(QStringLiteral("\"my,prog\" x"));
  EXPECT_EQ(rig_.starter.calls().back().arguments, (QStringList{"my,prog", "x"}));
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 2);

  // A built-in command keeps its whole line.
  runLine(QStringLiteral("Configure Pegrail"));
  EXPECT_EQ(rig_.state.commandHistory.list(0), ",Configure Pegrail");
}

TEST_F(RunDialogTest, BrowseAndHelp) {
  RunDialog* d = open();
  // The file prompt answers with a path and must be shown with the Select Program help id.
  rig_.prompts.expectFile("Select Program", "/usr/bin/env", 31994);
  d->clickButton(RunDialog::Browse);
  EXPECT_EQ(combo()->currentText(), "/usr/bin/env");
  struct Case {
    const char* control;
    int id;
  } cases[] = {{"cmbFileName", 18001}, {"txtParameters", 19003}, {"btnFinished_3", 18006}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* w = control<QWidget>(QString::fromLatin1(c.control));
    w->setFocus();
    QTest::keyClick(d, Qt::Key_F1);
    ASSERT_FALSE(rig_.help.calls().empty());
    EXPECT_EQ(rig_.help.calls().back(), (RecordingHelp::Call{RecordingHelp::Call::Context, c.id}));
  }
}

// On the real bar: the window is registered for the command-line role.
class RunDialogOnBar : public ::testing::Test {
 protected:
  // Registers the real setup windows on the bar, so the bar itself opens the command-line window.
  void SetUp() override { registerSetupWindows(rig_.bar, icons_); }
  RunDialog* dialog() {
    return dynamic_cast<RunDialog*>(rig_.bar.registry().window(WindowRole::CommandLine));
  }

  testkit::FakeIconSource icons_;
  testkit::BarRig rig_;
};

// Start-up with keep-open opens the window minimized without the focus. A configuration reload
// keeps the same window, and two Command Line runs restore that one window rather than making
// another.
TEST_F(RunDialogOnBar, OneWindowWhateverOpensIt) {
  ASSERT_TRUE(rig_.start("[Options]\nKeepCommandLineOpen=Yes\nConfirm_Bar_Restart=No\n"));
  RunDialog* d = dialog();
  ASSERT_NE(d, nullptr) << "start-up opens it";
  EXPECT_TRUE(d->isMinimized());
  EXPECT_NE(QApplication::activeWindow(), d) << "opened without taking the focus";
  rig_.bar.loadConfigFile(QStringLiteral("Current"), false, false);
  testkit::processPendingEvents();
  EXPECT_EQ(dialog(), d) << "a restart keeps the one window";
  EXPECT_TRUE(d->isMinimized());

  LaunchEntry e;
  e.command = QStringLiteral("Command Line");
  rig_.bar.runner().runCommand(e);
  rig_.bar.runner().runCommand(e);
  EXPECT_EQ(dialog(), d);
  EXPECT_FALSE(d->isMinimized());
  EXPECT_TRUE(d->isVisible());
}

// Opening the options dialog disables the window; Clear History and OK enable it again and empty
// both its list and the history.
TEST_F(RunDialogOnBar, TheOptionsDialogDisablesItAndClearsItsList) {
  ASSERT_TRUE(rig_.start("[Options]\n[CommandHistory]\n00=,one,,NORMAL,0,0,0,0,NONE,,\n"));
  rig_.bar.openCommandLine(false);
  RunDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  auto* combo = findWidgetAs<QComboBox>(d, QStringLiteral("cmbFileName"));
  EXPECT_EQ(combo->count(), 1);
  rig_.bar.openOptions();
  auto* options = dynamic_cast<OptionsDialog*>(rig_.bar.registry().window(WindowRole::Options));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(d->isEnabled());
  options->clickButton(OptionsDialog::ClearHistory);
  options->clickButton(OptionsDialog::Ok);
  EXPECT_TRUE(d->isEnabled());
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(rig_.state.commandHistory.listCount(), 0);
}

}  // namespace
}  // namespace pegrl32

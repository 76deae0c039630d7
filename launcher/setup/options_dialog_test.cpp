// The options dialog offscreen over the real bar, fake desktop ports and a
// fixture configuration file: opening, every kind of control, saving and
// closing.

#include "launcher/setup/options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "launcher/bar/spin_arrows.h"
#include "launcher/config/options.h"
#include "launcher/platform/colours.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_command_line.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::BarRig;
using testkit::clickWidget;
using testkit::FakeCommandLine;
using testkit::FakeRegisteredWindow;
using testkit::findWidgetAs;
using testkit::registerFakeWindow;

// The configuration that each test starts from unless it patches a line. The comment line and
// Unknown_Key let tests check that a save keeps text it does not own. CommandHistory gives two
// entries for the clear cases, and Viewer holds the command "view" and the X of 10 that the viewer
// tests read back.
constexpr char kFixture[] =
    "; the user's own note\n"
    "[Options]\n"
    "Num_Buttons=3\n"
    "NumberOfButtonsDisplayed=3\n"
    "Confirm_Win_Exit=Yes\n"
    "Unknown_Key=kept as it is\n"
    "Viewer=,view,,NORMAL,10,20,300,400\n"
    "[Button_01]\n"
    "Icon=one.png,0,One\n"
    "[CommandHistory]\n"
    "00=first\n"
    "01=second\n";

// Each test gets a fresh rig and fakes. A fake window appends to log_, and its pointer field holds
// the window only while it is open, so null means closed or never opened.
class OptionsDialogTest : public ::testing::Test {
 protected:
  // The real setup windows come from registerSetupWindows. The button setup, section editor,
  // import window and command line are fakes, so tests can see what the dialog asks of them.
  void SetUp() override {
    WindowRegistry& registry = rig_.bar.registry();
    registerSetupWindows(rig_.bar, icons_);
    registerFakeWindow(registry, WindowRole::ButtonSetup, "buttons", &log_, &buttons_);
    registerFakeWindow(registry, WindowRole::SectionEditor, "section", &log_, &section_);
    registerFakeWindow(registry, WindowRole::Import, "import", &log_, &import_);
    testkit::registerFakeCommandLine(registry, &commandLine_);
  }

  // Starts the bar on text and opens the dialog with the command line open.
  OptionsDialog* open(const QByteArray& text = kFixture) {
    // EXPECT and not ASSERT, because this helper returns a value. The command line is opened first
    // so tests can watch the dialog disable its input and clear or refill its history.
    EXPECT_TRUE(rig_.start(text));
    rig_.bar.openCommandLine(false);
    rig_.bar.openOptions();
    return dialog();
  }
  // Looked up anew on each call, so it turns null once the dialog has left the registry. Tests use
  // that to detect closing.
  OptionsDialog* dialog() {
    return dynamic_cast<OptionsDialog*>(rig_.bar.registry().window(WindowRole::Options));
  }
  // Finds a child of the dialog by object name and type.
  template <typename T>
  T* control(const char* name) {
    return findWidgetAs<T>(dialog(), QString::fromLatin1(name));
  }
  QCheckBox* check(int i) { return control<QCheckBox>(("chkAll_" + std::to_string(i)).c_str()); }
  QString spinText(int i) {
    return control<QLabel>(("lblSpinLabel_" + std::to_string(i)).c_str())->text();
  }
  // Emits the arrows' up or down signal directly, once per step, as if clicked without a modifier.
  void stepSpin(int i, bool up, int times = 1) {
    auto* arrows = control<SpinArrows>(("spnSpinLabel_" + std::to_string(i)).c_str());
    for (int n = 0; n < times; ++n) {
      emit(up ? arrows->up(Qt::NoModifier) : arrows->down(Qt::NoModifier));
    }
  }
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
  // emitted here to run the dialog's handler.
  void choose(const char* combo, int index) {
    QComboBox* c = control<QComboBox>(combo);
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  void press(int button) { dialog()->clickButton(button); }
  // Reads the rig's configuration file, so it sees what a save wrote.
  QString option(const char* key) const {
    return rig_.config.readIniString(u"Options", QString::fromLatin1(key));
  }
  // After any close, the bar and the command line input must be enabled again. ASSERT stops the
  // test before commandLine_ is dereferenced.
  void expectClosed() {
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(rig_.bar.isEnabled());
    ASSERT_NE(commandLine_, nullptr);
    EXPECT_TRUE(commandLine_->inputEnabled);
  }
  // Queues the answer to the unsaved-changes question. It must be queued before the action that
  // asks.
  void expectSaveQuestion(Answer answer) {
    rig_.prompts.expectMessage("Some settings have changed.", answer, 31971);
  }

  testkit::FakeIconSource icons_;
  BarRig rig_;
  QStringList log_;
  FakeRegisteredWindow* buttons_ = nullptr;
  FakeRegisteredWindow* section_ = nullptr;
  FakeRegisteredWindow* import_ = nullptr;
  FakeCommandLine* commandLine_ = nullptr;
};

// While open, the dialog disables the bar and the command line's input.
TEST_F(OptionsDialogTest, OpensOverADisabledBarAndCommandLine) {
  OptionsDialog* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), "Configure Pegrail");
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(rig_.bar.isEnabled());
  EXPECT_FALSE(commandLine_->inputEnabled);
  // The greyed boxes stand for no option.
  for (int i : {2, 8, 16}) {
    EXPECT_EQ(check(i)->checkState(), Qt::PartiallyChecked) << i;
    EXPECT_FALSE(check(i)->isEnabled()) << i;
  }
}

// The whole file is compared byte for byte, so even a rewrite with the same values would fail.
TEST_F(OptionsDialogTest, UntouchedOpenAndCancelAsksNothingAndWritesNothing) {
  open();
  const QByteArray before = rig_.configBytes();
  press(OptionsDialog::Cancel);
  expectClosed();
  EXPECT_EQ(rig_.configBytes(), before);
  EXPECT_TRUE(rig_.prompts.prompts().empty());
}

// The Configure Pegrail command is refused while button setup is open, and the open window is
// raised instead. Verbose 3 shows a message, 2 beeps and 1 stays silent. Each round restarts the
// rig and closes button setup, so the next one starts clean.
TEST_F(OptionsDialogTest, RefusedWhileButtonSetupIsOpen) {
  for (int verbose : {3, 2, 1}) {
    SCOPED_TRACE(verbose);
    ASSERT_TRUE(rig_.start(QByteArray("[Options]\nVerbose=") + QByteArray::number(verbose) + "\n"));
    rig_.bar.openButtonSetup(1);
    log_.clear();
    // Beeps are counted as a difference, because the total carries over between rounds.
    const int beeps = rig_.prompts.beeps();
    if (verbose == 3) {
      rig_.prompts.expectMessage("Cannot load both configuration forms simultaneously.", Answer::Ok,
                                 31986);
    }
    LaunchEntry e;
    e.command = QStringLiteral("Configure Pegrail");
    rig_.bar.runner().runCommand(e);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(rig_.prompts.beeps() - beeps, verbose == 2 ? 1 : 0);
    EXPECT_EQ(log_, QStringList{"buttons raise"});
    buttons_->closeByUser();
  }
}

// A pending clear makes Cancel ask. Yes saves, which deletes the section, empties the list and
// tells the command line, and then closes. No closes without saving. Cancel keeps the dialog,
// which is then closed without asking so the next round can open again.
TEST_F(OptionsDialogTest, ClearHistoryListThenCancel) {
  struct Case {
    Answer answer;
    bool sectionKept;
    int count;
    QStringList calls;
    bool open;
  } cases[] = {
      {Answer::Yes, false, 0, {"clear"}, false},
      {Answer::No, true, 2, {}, false},
      {Answer::Cancel, true, 2, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    open();
    commandLine_->calls.clear();
    press(OptionsDialog::ClearHistory);
    expectSaveQuestion(c.answer);
    EXPECT_EQ(dialog()->clickButton(OptionsDialog::Cancel),
              c.open ? CloseResult::Cancelled : CloseResult::Closed);
    EXPECT_EQ(rig_.configBytes().contains("[CommandHistory]"), c.sectionKept);
    EXPECT_EQ(rig_.state.commandHistory.listCount(), c.count);
    EXPECT_EQ(commandLine_->calls, c.calls);
    EXPECT_EQ(dialog() != nullptr, c.open);
    if (dialog() != nullptr) dialog()->requestClose(false);
  }
}

// StartupGroup=pegrail reads as on, and the OK rewrites it as Yes.
TEST_F(OptionsDialogTest, StartupGroupPegrailShowsCheckedAndOkWritesYes) {
  open(QByteArray(kFixture).replace("[Options]\n", "[Options]\nStartupGroup=pegrail\n"));
  EXPECT_TRUE(check(15)->isChecked());
  press(OptionsDialog::Ok);
  EXPECT_EQ(option("StartupGroup"), "Yes");
}

// The cases run in order on one dialog. Only Custom (5) shows the border and image arrows, and
// Custom after Large keeps 2 and 64.
TEST_F(OptionsDialogTest, SizeTypesSetTheValuesAndTheArrows) {
  struct Case {
    int type;
    const char* border;
    const char* image;
    bool arrows;
  } cases[] = {
      {0, "1", "12", false}, {1, "1", "16", false}, {2, "1", "20", false},
      {3, "1", "32", false}, {4, "2", "64", false}, {5, "2", "64", true},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    choose("cmbButtonSize", c.type);
    EXPECT_EQ(spinText(BorderSizeSpin), c.border);
    EXPECT_EQ(spinText(ImageSizeSpin), c.image);
    EXPECT_EQ(!control<SpinArrows>("spnSpinLabel_3")->isHidden(), c.arrows);
    EXPECT_EQ(!control<SpinArrows>("spnSpinLabel_4")->isHidden(), c.arrows);
  }
  // A small caption gives the smallest picture; Custom after TitleBar keeps it.
  rig_.captionHeight = 10;
  choose("cmbButtonSize", 2);
  EXPECT_EQ(spinText(ImageSizeSpin), "12");
  choose("cmbButtonSize", 5);
  EXPECT_EQ(spinText(BorderSizeSpin), "1");
  EXPECT_EQ(spinText(ImageSizeSpin), "12");
}

// Custom is chosen first so the border and image arrows are live. Each case starts from where the
// previous one stopped. One delay step up gives 275, so the delay starts at 250 and steps by 25;
// 40 steps up stop at 1000 and 60 down stop at 50.
TEST_F(OptionsDialogTest, SpinsStepWithinTheirBounds) {
  open();
  choose("cmbButtonSize", 5);
  struct Case {
    int spin;
    bool up;
    int times;
    const char* expected;
  } cases[] = {
      {ScrollerDelaySpin, true, 1, "275"},      {ScrollerDelaySpin, true, 40, "1000"},
      {ScrollerDelaySpin, false, 60, "50"},     {HistoryEntriesSpin, false, 20, "0"},
      {HistoryEntriesSpin, true, 120, "100"},   {ButtonsDisplayedSpin, true, 1100, "1000"},
      {ButtonsDisplayedSpin, false, 1100, "1"}, {BorderSizeSpin, true, 9, "6"},
      {ImageSizeSpin, false, 30, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin);
    stepSpin(c.spin, c.up, c.times);
    EXPECT_EQ(spinText(c.spin), c.expected);
  }
}

// Justification=2 selects the second alignment item. Choosing list position 5 saves Location 6,
// because locations are stored as position plus 1. A floating bar disables the alignment and
// relabels it Top and Bottom, but the index is kept and saved as 2.
TEST_F(OptionsDialogTest, LocationRuleKeepsTheAlignment) {
  open(QByteArray(kFixture).replace("[Options]\n", "[Options]\nJustification=2\n"));
  QComboBox* alignment = control<QComboBox>("cboAll_1");
  EXPECT_TRUE(alignment->isEnabled());
  EXPECT_EQ(alignment->itemText(0), "Left");
  choose("cboAll_0", 5);  // Float Vertical
  EXPECT_FALSE(alignment->isEnabled());
  EXPECT_EQ(alignment->itemText(0), "Top");
  EXPECT_EQ(alignment->itemText(1), "Bottom");
  EXPECT_EQ(alignment->currentIndex(), 1);
  press(OptionsDialog::Ok);
  EXPECT_EQ(option("Location"), "6");
  EXPECT_EQ(option("Justification"), "2");
}

// An untouched OK still writes the always-written keys, but confirmations and Verbose, written
// only on change, stay absent. The note, the section order and the unknown key survive, and
// colours are written in their stored text form.
TEST_F(OptionsDialogTest, UntouchedOkWritesOnlyTheAlwaysWrittenKeys) {
  open();
  press(OptionsDialog::Ok);
  expectClosed();
  const QByteArray after = rig_.configBytes();
  EXPECT_FALSE(after.contains("Confirm_Bar_Exit"));
  EXPECT_FALSE(after.contains("Verbose"));
  EXPECT_TRUE(after.startsWith("; the user's own note\n[Options]\n"));
  EXPECT_TRUE(after.contains("\nUnknown_Key=kept as it is\n"));
  EXPECT_TRUE(after.contains("\nConfirm_Win_Exit=Yes\n"));
  for (const char* key : {"Location", "Justification", "Button_Size_Type", "Button_Border_Size",
                          "Button_Size", "OnePixelBorder", "NumberOfButtonsDisplayed", "Viewer",
                          "Use_Viewer", "StartupGroup", "ButtonFaceColour", "ButtonTextColour"}) {
    EXPECT_FALSE(option(key).isEmpty()) << key;
  }
  EXPECT_EQ(option("ButtonFaceColour"), "&H8000000F");
  EXPECT_EQ(option("ButtonLightBorderColour"), "&H80000014");
  EXPECT_EQ(option("ButtonSelectedBorderColour"), "&HFF");
}

// The fake colour prompt always answers with the same stored value. The first pick also shows that
// the prompt is offered the colour currently shown.
TEST_F(OptionsDialogTest, PickedColoursAndRestoreDefaults) {
  open();
  rig_.prompts.expectColour(StoredColour{0x00FF0000u}, 32000);
  clickWidget(dialog(), "btnColor_0");
  // The text preview's background follows the face colour.
  const QColor blue = colourFromStored(0x00FF0000u, dialog()->palette());
  EXPECT_EQ(control<QLabel>("lblColor_4")->palette().color(QPalette::Window), blue);
  EXPECT_EQ(rig_.prompts.prompts().back().colour, 0x8000000Fu);  // the shown colour offered
  // Restore Defaults, then Cancel answered No: nothing written.
  const QByteArray before = rig_.configBytes();
  // Restore Defaults plus a pick make Cancel ask. With No, the file stays byte-identical.
  press(OptionsDialog::RestoreDefaults);
  rig_.prompts.expectColour(StoredColour{0x00FF0000u}, 32000);
  clickWidget(dialog(), "btnColor_3");
  expectSaveQuestion(Answer::No);
  press(OptionsDialog::Cancel);
  EXPECT_EQ(rig_.configBytes(), before);
  // A picked colour is written as the stored form.
  open();
  rig_.prompts.expectColour(StoredColour{0x00FF0000u}, 32000);
  clickWidget(dialog(), "btnColor_0");
  press(OptionsDialog::Ok);
  EXPECT_EQ(option("ButtonFaceColour"), "&HFF0000");
}

TEST_F(OptionsDialogTest, ViewerFields) {
  open();
  // Text that is no 16-bit number keeps the stored number.
  for (const char* x : {"abc", "40000"}) {
    control<QLineEdit>("txtSizePosition_0")->setText(QString::fromLatin1(x));
    EXPECT_EQ(dialog()->model().viewerEntry(dialog()->shownValues()).x, 10) << x;
  }
  // A browsed path with a comma is refused and leaves the field.
  ASSERT_TRUE(QDir(rig_.dir.path()).mkpath(QStringLiteral("a,b")));
  const QString commaPath = rig_.dir.filePath(QStringLiteral("a,b/view"));
  // Prompts are queued in the order they come: the file choice, then the refusal. The field keeps
  // the fixture's "view".
  rig_.prompts.expectFile("Select File Viewer", commaPath, 31998);
  rig_.prompts.expectMessage("Cannot store a comma in this field:\n\n" + commaPath, Answer::Ok,
                             31990);
  press(OptionsDialog::Browse);
  EXPECT_EQ(control<QLineEdit>("txtFViewer_0")->text(), "view");
  EXPECT_EQ(rig_.prompts.prompts()[0].file.filterIndex, 1);  // All Files
  // A typed comma keeps the dialog open at OK, the field focused.
  control<QLineEdit>("txtFViewer_0")->setText(QStringLiteral("x,y"));
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  press(OptionsDialog::Ok);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(dialog()->focusWidget(), control<QLineEdit>("txtFViewer_0"));
  // Use_Viewer No keeps the viewer, written with an empty name.
  control<QLineEdit>("txtFViewer_0")->setText(QStringLiteral("viewer"));
  check(7)->setChecked(false);
  press(OptionsDialog::Ok);
  EXPECT_EQ(option("Use_Viewer"), "No");
  EXPECT_TRUE(option("Viewer").startsWith(",viewer,"));
}

// The position fields stay disabled until size option 4 is chosen.
TEST_F(OptionsDialogTest, SizeOptionEnablesThePosition) {
  open();
  EXPECT_FALSE(control<QLineEdit>("txtSizePosition_2")->isEnabled());
  clickWidget(dialog(), "optFileViewerSize_4");
  EXPECT_TRUE(control<QLineEdit>("txtSizePosition_2")->isEnabled());
  EXPECT_TRUE(control<QLabel>("lblSizePosition_2")->isEnabled());
}

// Bar exit also asks about unsaved changes. Cancel keeps both the dialog and the bar.
TEST_F(OptionsDialogTest, BarExitAsksAndCancelKeepsBoth) {
  open();
  press(OptionsDialog::ClearHistory);
  expectSaveQuestion(Answer::Cancel);
  rig_.bar.exit();
  EXPECT_NE(dialog(), nullptr);
  EXPECT_FALSE(rig_.bar.unloaded());
}

// The dialog must leave the registry before the configuration file is opened for editing. The hook
// records how many opens the opener had seen at that moment, which must be 0, with one open
// afterwards.
TEST_F(OptionsDialogTest, ConfigFileClosesBeforeTheEditStarts) {
  open();
  // How many files the opener had opened when the dialog left the registry.
  WindowRegistry& registry = rig_.bar.registry();
  std::optional<std::size_t> opensAtClose;
  // The earlier hook is captured by value and still called, so the registry's own handling keeps
  // running.
  registry.onChange = [&, previous = registry.onChange] {
    if (!opensAtClose && !registry.isOpen(WindowRole::Options)) {
      opensAtClose = rig_.opener.calls().size();
    }
    previous();
  };
  rig_.prompts.expectMessage("Press OK to Restart Pegrail", Answer::Cancel);
  press(OptionsDialog::ConfigFile);
  EXPECT_EQ(opensAtClose, std::optional<std::size_t>(0));
  EXPECT_EQ(rig_.opener.calls().size(), 1u);
}

// With unsaved changes, Edit Startup asks first. Cancel opens nothing, while Yes saves, removing
// the history section, and opens the section editor on Startup.
TEST_F(OptionsDialogTest, EditStartupSection) {
  open();
  press(OptionsDialog::ClearHistory);
  expectSaveQuestion(Answer::Cancel);
  press(OptionsDialog::EditStartup);
  EXPECT_NE(dialog(), nullptr);
  EXPECT_EQ(section_, nullptr);

  expectSaveQuestion(Answer::Yes);
  press(OptionsDialog::EditStartup);
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_NE(section_, nullptr);
  EXPECT_EQ(section_->lastRequest.section, "Startup");
  EXPECT_FALSE(rig_.configBytes().contains("[CommandHistory]"));
}

// The imported program fills the viewer command and size like a user edit, so Cancel asks. Closing
// the dialog also closes the import window.
TEST_F(OptionsDialogTest, ImportFillsTheViewerAsAnEdit) {
  open();
  press(OptionsDialog::Import);
  ASSERT_NE(import_, nullptr);
  EXPECT_EQ(import_->lastRequest.callingForm, 1);
  dialog()->acceptImportedProgram(QStringLiteral("/usr/bin/less"), 3);
  EXPECT_EQ(control<QLineEdit>("txtFViewer_0")->text(), "/usr/bin/less");
  EXPECT_TRUE(control<QRadioButton>("optFileViewerSize_3")->isChecked());
  expectSaveQuestion(Answer::No);
  press(OptionsDialog::Cancel);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(import_, nullptr);  // the import goes with the dialog
}

// Bottom at list position 2 saves as location 3. Turning off check box 10 stops the tip timer. The
// save resets firstShown from 2 to 1, and the new face colour is painted onto the bar.
TEST_F(OptionsDialogTest, SaveEffectsOnTheBar) {
  open();
  choose("cboAll_0", 2);  // Bottom
  check(10)->setChecked(false);
  rig_.prompts.expectColour(StoredColour{0x0000FF00u}, 32000);
  clickWidget(dialog(), "btnColor_0");
  rig_.state.barLayout.firstShown = 2;
  ASSERT_TRUE(rig_.bar.tipTimerRunning());
  press(OptionsDialog::Ok);
  EXPECT_EQ(rig_.state.barLayout.location, 3);
  EXPECT_EQ(rig_.bar.view().placement.location, 3);
  EXPECT_FALSE(rig_.bar.tipTimerRunning());
  EXPECT_EQ(rig_.state.barLayout.firstShown, 1);
  // Button 2 has no picture: its middle shows the face.
  const QPoint middle = rig_.bar.buttonCentre(2).value() - QPoint(1, 1);
  EXPECT_EQ(rig_.bar.image().pixelColor(middle), QColor(0, 255, 0));
}

// The status label shows hover text only when ShowStatusBars is on, and otherwise stays empty.
TEST_F(OptionsDialogTest, StatusTextsAndHelp) {
  for (bool statusBars : {false, true}) {
    SCOPED_TRACE(statusBars);
    open(QByteArray(kFixture).replace("[Options]\n", statusBars
                                                         ? "[Options]\nShowStatusBars=Yes\n"
                                                         : "[Options]\nShowStatusBars=No\n"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(check(10), &enter);
    EXPECT_EQ(control<QLabel>("lblStatusBar")->text(),
              statusBars ? "Display ToolTips for the button bar (toggle)." : "");
    dialog()->requestClose(false);
  }
  open();
  // F1 in a viewer field asks help for that field's context.
  control<QLineEdit>("txtFViewer_1")->setFocus();
  QTest::keyClick(control<QLineEdit>("txtFViewer_1"), Qt::Key_F1);
  ASSERT_FALSE(rig_.help.calls().empty());
  EXPECT_EQ(rig_.help.calls().back().context, 19003);
}

}  // namespace
}  // namespace pegrl32

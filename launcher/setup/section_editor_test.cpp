/*
 * Drives the real section editor through the bar rig. Each test loads a small config, opens the
 * editor with an "Edit Section:" command as a button would, then works its widgets by object name.
 * It checks the model, the widgets and the bytes written to the config. Prompts are scripted
 * beforehand with expectMessage, expectInput or expectFile, each with the answer to give. A
 * pending() of zero at the end shows every scripted prompt was used. Saved lines are compared
 * whole, in the comma-joined form that readSection returns.
 */
#include "launcher/setup/section_editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "launcher/setup/line_table_model.h"
#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::clickWidget;
using testkit::findWidget;
using testkit::findWidgetAs;
using testkit::typeInto;

// Options and Button_01 are sections the editor refuses. Tools has three lines, so removal and the
// spin have neighbours. Games has one line, so a removal can empty it.
const QByteArray kConfig =
    "[Options]\nNum_Buttons=1\n[Button_01]\nLeft=a,a\n"
    "[Startup]\n00=Clock,xclock\n"
    "[Tools]\n00=Edit,gedit\n01=Calc,bc,/usr/bin\n02=Top,top\n"
    "[Games]\n00=Chess,chess\n";

// Builds the entry a button would run; only command and parameters are set, the rest keep their
// defaults.
LaunchEntry command(const QString& name, const QString& argument) {
  LaunchEntry e;
  e.command = name;
  e.parameters = argument;
  return e;
}

class SectionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rig starts before the windows are registered; a failed start aborts SetUp, so no test
    // body runs on a broken rig.
    ASSERT_TRUE(rig_.start(kConfig));
    registerSetupWindows(rig_.bar, icons_);
  }
  // "Edit Section:" as a button would run it.
  SectionEditor* edit(const QString& section) {
    // The section name travels in the entry's parameters, the way a button line would carry it.
    rig_.bar.runner().runCommand(command(QStringLiteral("Edit Section:"), section));
    return editor();
  }
  SectionEditor* editor() {
    // Yields null when no editor is open, which lets tests check that the window is gone.
    return dynamic_cast<SectionEditor*>(rig_.bar.registry().window(WindowRole::SectionEditor));
  }
  QString text(const char* name) { return findWidgetAs<QLineEdit>(editor(), name)->text(); }
  QString lineNo() { return findWidgetAs<QLabel>(editor(), "lblLineNo")->text(); }
  QComboBox* combo() { return findWidgetAs<QComboBox>(editor(), "cmbSectionName"); }
  // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to look like a
  // user's pick from the list.
  void chooseInCombo(const QString& item) {
    const int index = combo()->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo()->setCurrentIndex(index);
    emit combo()->activated(index);
  }
  void clickSpinUp() {
    auto* spin = findWidget(editor(), "spnLineNo");
    // The spin's first child button is its up arrow: one click raises the shown line by one, from
    // 00 to 01.
    QTest::mouseClick(spin->findChildren<QAbstractButton*>().first(), Qt::LeftButton);
  }

  testkit::BarRig rig_;
  testkit::FakeIconSource icons_;
};

TEST_F(SectionEditorTest, ReservedSectionsAreRefusedAndStartupLoads) {
  // Options is reserved, so the editor warns and stays open with no section loaded. Its fields and
  // Add are disabled, but Close and the combo stay usable.
  rig_.prompts.expectMessage("Invalid (reserved) section name.", Answer::Ok, 31985);
  SectionEditor* w = edit("Options");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->model().hasSection());
  EXPECT_EQ(lineNo(), "");
  EXPECT_FALSE(findWidget(w, "txtPrgmInfo_0")->isEnabled());
  EXPECT_FALSE(findWidget(w, "btnAll_11")->isEnabled());
  EXPECT_TRUE(findWidget(w, "btnAll_0")->isEnabled());
  EXPECT_TRUE(combo()->isEnabled());
  EXPECT_EQ(combo()->currentIndex(), -1);
  // Startup is not reserved.
  edit("Startup");
  EXPECT_EQ(w->model().section(), "Startup");
  EXPECT_EQ(text("txtPrgmInfo_1"), "xclock");
  EXPECT_EQ(lineNo(), "00");
  EXPECT_TRUE(findWidget(w, "txtPrgmInfo_0")->isEnabled());
  EXPECT_EQ(combo()->currentText(), "Startup");
  // (New Section) always sits at index 0, ahead of the section names.
  EXPECT_EQ(combo()->itemText(0), "(New Section)");
}

TEST_F(SectionEditorTest, SwitchingAwayFromEditsAsksAndCancelKeepsTheSection) {
  SectionEditor* w = edit("Tools");
  typeInto(w, "txtPrgmInfo_0", "x");
  // Cancel keeps Tools loaded with its edit and sets the combo back to Tools.
  rig_.prompts.expectMessage("The settings in the [Tools] section have changed.", Answer::Cancel,
                             31971);
  chooseInCombo("Games");
  EXPECT_EQ(w->model().section(), "Tools");
  EXPECT_EQ(combo()->currentText(), "Tools");
  EXPECT_TRUE(w->model().changed());
  // Yes saves and switches.
  rig_.prompts.expectMessage("[Tools] section have changed", Answer::Yes, 31971);
  chooseInCombo("Games");
  EXPECT_EQ(w->model().section(), "Games");
  // Yes writes Tools before switching. Fields never set are written as defaults: NORMAL, four
  // zeros and NONE.
  EXPECT_EQ(rig_.config.readSection(u"Tools").first(), "Editx,gedit,,NORMAL,0,0,0,0,NONE,,");
}

TEST_F(SectionEditorTest, NewSectionNamesAreTrimmedAndChecked) {
  SectionEditor* w = edit("Tools");
  struct Case {
    std::optional<QString> answer;
    const char* warning;  // "" none
    const char* section;  // the section afterwards
  } cases[] = {
      {" x ", "", "x"},
      {"a]b", "Invalid section name.", "x"},
      {"", "", "x"},
      {std::nullopt, "", "x"},
      {"button_07", "Invalid (reserved) section name.", "x"},
  };
  // After the first case the editor is always on x. A trimmed name is created, a bad or reserved
  // name warns and keeps x, and an empty or cancelled answer changes nothing and asks nothing
  // more.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)").toStdString());
    rig_.prompts.expectInput("Please enter the Section Name to be created:", c.answer, 31960);
    // A warning is scripted only when the case expects one, so an unexpected prompt makes
    // pending() or the script fail.
    if (*c.warning) rig_.prompts.expectMessage(c.warning, Answer::Ok, 31985);
    chooseInCombo("(New Section)");
    EXPECT_EQ(w->model().section(), c.section);
    EXPECT_EQ(combo()->currentText(), c.section) << "the combo shows the section again";
    EXPECT_EQ(rig_.prompts.pending(), 0u);
  }
  // The new section x is added at the combo's end, not sorted in among the others.
  EXPECT_EQ(combo()->findText("x"), combo()->count() - 1);
}

TEST_F(SectionEditorTest, RemovingTheOnlyLineWipesTheSectionWithoutASecondQuestion) {
  SectionEditor* w = edit("Games");
  // No keeps the line.
  rig_.prompts.expectMessage("erase the current section: [Games]", Answer::No, 31972);
  clickWidget(w, "btnAll_12");
  EXPECT_EQ(w->model().count(), 1);
  EXPECT_EQ(text("txtPrgmInfo_0"), "Chess");
  // Yes erases it, and nothing writes it back.
  rig_.prompts.expectMessage("erase the current section: [Games]", Answer::Yes, 31972);
  // Yes removes [Games] from the file at once, drops it from the combo and disables the fields.
  clickWidget(w, "btnAll_12");
  EXPECT_FALSE(w->model().hasSection());
  EXPECT_FALSE(rig_.configBytes().contains("[Games]"));
  EXPECT_EQ(combo()->findText("Games"), -1);
  EXPECT_FALSE(findWidget(w, "txtPrgmInfo_0")->isEnabled());
  const QByteArray after = rig_.configBytes();
  // Escape normally saves, but neither it nor the close afterwards changes the bytes or asks
  // anything, so the erased section is never written back.
  testkit::sendKey(findWidget(w, "cmbSectionName"), Qt::Key_Escape);
  EXPECT_EQ(w->requestClose(true), CloseResult::Closed);
  EXPECT_EQ(rig_.configBytes(), after);
  EXPECT_EQ(rig_.prompts.pending(), 0u);
}

TEST_F(SectionEditorTest, RemovingLineZeroShowsTheLineThatMovedUp) {
  SectionEditor* w = edit("Tools");
  clickWidget(w, "btnAll_12");
  EXPECT_EQ(lineNo(), "00");
  EXPECT_EQ(text("txtPrgmInfo_0"), "Calc");
  EXPECT_EQ(text("txtPrgmInfo_2"), "/usr/bin");
  typeInto(w, "txtPrgmInfo_10", "-l");
  // After the removal only two lines remain, and the typed parameter lands on Calc's line.
  w->saveSection();
  EXPECT_EQ(
      rig_.config.readSection(u"Tools"),
      QStringList({"Calc,bc,/usr/bin,NORMAL,0,0,0,0,NONE,,-l", "Top,top,,NORMAL,0,0,0,0,NONE,,"}));
}

TEST_F(SectionEditorTest, SpinAddAndFieldsEditTheCurrentLine) {
  SectionEditor* w = edit("Tools");
  clickSpinUp();
  EXPECT_EQ(lineNo(), "01");
  EXPECT_EQ(text("txtPrgmInfo_0"), "Calc");
  clickWidget(w, "btnAll_11");
  EXPECT_EQ(lineNo(), "02");
  EXPECT_EQ(text("txtPrgmInfo_1"), "");
  typeInto(w, "txtPrgmInfo_1", "xterm");
  // Choosing the custom size enables the position fields.
  clickWidget(w, "optSize_4");
  EXPECT_TRUE(findWidget(w, "txtSizePosition_0")->isEnabled());
  auto* x = findWidgetAs<QLineEdit>(w, "txtSizePosition_0");
  x->selectAll();
  // 12.6 is saved as 13, so the position is rounded to the nearest integer, not truncated.
  typeInto(w, "txtSizePosition_0", "12.6");
  clickWidget(w, "optLaunchType_2");
  ASSERT_TRUE(w->saveSection());
  // optSize_4 is written as CUSTOM and optLaunchType_2 as ON TOP; the name is empty because only
  // the command was typed.
  EXPECT_EQ(rig_.config.readSection(u"Tools").at(2), ",xterm,,CUSTOM,13,0,0,0,ON TOP,,");
}

TEST_F(SectionEditorTest, EscSavesEnterClosesAndACloseWithEditsAsks) {
  SectionEditor* w = edit("Tools");
  typeInto(w, "txtPrgmInfo_0", "!");
  // Escape in a field saves the section at once and clears changed.
  testkit::sendKey(findWidget(w, "txtPrgmInfo_0"), Qt::Key_Escape);
  EXPECT_FALSE(w->model().changed());
  EXPECT_EQ(rig_.config.readSection(u"Tools").first(), "Edit!,gedit,,NORMAL,0,0,0,0,NONE,,");
  typeInto(w, "txtPrgmInfo_0", "?");
  rig_.prompts.expectMessage("[Tools] section have changed", Answer::Cancel, 31971);
  // Cancel on a user close keeps the window in the registry.
  EXPECT_EQ(w->requestClose(true), CloseResult::Cancelled);
  EXPECT_TRUE(rig_.bar.registry().isOpen(WindowRole::SectionEditor));
  rig_.prompts.expectMessage("[Tools] section have changed", Answer::No, 31971);
  // Return closes the window. The No answer discards the "?" edit, so the file still holds the
  // Edit! line saved by Escape.
  testkit::sendKey(findWidget(w, "txtPrgmInfo_0"), Qt::Key_Return);
  EXPECT_FALSE(rig_.bar.registry().isOpen(WindowRole::SectionEditor));
  EXPECT_EQ(rig_.config.readSection(u"Tools").first(), "Edit!,gedit,,NORMAL,0,0,0,0,NONE,,");
  testkit::processPendingEvents();
}

TEST_F(SectionEditorTest, CommasAreRefusedFromBrowseAndAtSave) {
  SectionEditor* w = edit("Tools");
  // The directory name holds a comma, so the browsed path cannot be stored in a comma-joined line:
  // the field stays gedit and nothing counts as changed.
  QDir(rig_.dir.path()).mkpath("a,b");
  const QString program = rig_.dir.filePath("a,b/run");
  QFile(program).open(QIODevice::WriteOnly);
  rig_.prompts.expectFile("Select Program", program, 31994);
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  clickWidget(w, "btnAll_2");
  EXPECT_EQ(text("txtPrgmInfo_1"), "gedit");
  EXPECT_FALSE(w->model().changed());
  // Typed: Save shows the line, warns and writes nothing.
  const QByteArray before = rig_.configBytes();
  clickSpinUp();
  typeInto(w, "txtPrgmInfo_0", ",x");
  // The spin moves off the edited line first, so the test shows Save going back to the bad line.
  clickSpinUp();
  EXPECT_EQ(lineNo(), "02");
  rig_.prompts.expectMessage("Cannot store a comma in this field:\n\nCalc,x", Answer::Ok, 31990);
  EXPECT_FALSE(w->saveSection());
  EXPECT_EQ(lineNo(), "01");
  EXPECT_EQ(rig_.configBytes(), before);
}

TEST_F(SectionEditorTest, BrowseAndImportFillTheLineAsEdits) {
  SectionEditor* w = edit("Tools");
  QDir(rig_.dir.path()).mkpath("bin");
  const QString program = rig_.dir.filePath("bin/run");
  QFile(program).open(QIODevice::WriteOnly);
  rig_.prompts.expectFile("Select Program", program, 31994);
  clickWidget(w, "btnAll_2");
  EXPECT_EQ(text("txtPrgmInfo_1"), program);
  // The start directory becomes the program's directory with a trailing slash.
  EXPECT_EQ(text("txtPrgmInfo_2"), rig_.dir.filePath("bin/"));
  EXPECT_TRUE(w->model().changed());
  // resetSection reads the section again and clears changed.
  w->resetSection();
  EXPECT_FALSE(w->model().changed());
  // The last argument picks the size option: 3 checks optSize_3 and stores size 3 in the entry.
  w->acceptImportedProgram("Editor", "gedit --new", "/tmp", 3);
  EXPECT_EQ(text("txtPrgmInfo_0"), "Editor");
  EXPECT_TRUE(findWidgetAs<QRadioButton>(w, "optSize_3")->isChecked());
  EXPECT_TRUE(w->model().changed());
  EXPECT_EQ(w->model().entry(0).size, 3);
  EXPECT_EQ(w->model().entry(0).startDir, "/tmp");
  // A comma fills nothing.
  rig_.prompts.expectMessage("Cannot store a comma in this field:\n\nx,y", Answer::Ok, 31990);
  // A rejected import fills no field, so the name stays Editor.
  w->acceptImportedProgram("x,y", "z", "", 1);
  EXPECT_EQ(text("txtPrgmInfo_0"), "Editor");
}

TEST_F(SectionEditorTest, ConfigFileEditsTheFileOnlyOnceTheWindowIsGone) {
  SectionEditor* w = edit("Tools");
  // The registry's change as the editor goes: no edit has started yet.
  std::vector<std::size_t> editsAtClose;
  WindowRegistry& registry = rig_.bar.registry();
  auto previous = registry.onChange;
  // Wraps onChange to record how many opener calls had been made when the editor left the
  // registry, then calls the previous handler.
  registry.onChange = [&] {
    if (!registry.isOpen(WindowRole::SectionEditor))
      editsAtClose.push_back(rig_.opener.calls().size());
    if (previous) previous();
  };
  rig_.prompts.expectMessage("Press OK to Restart Pegrail", Answer::Cancel, 31970);
  // btnAll_4 saves, closes the editor and opens the config file; Cancel is the answer to the
  // restart prompt.
  clickWidget(w, "btnAll_4");
  registry.onChange = previous;
  // One change saw the editor closed, and at that point no file edit had started.
  EXPECT_EQ(editsAtClose, std::vector<std::size_t>{0});
  ASSERT_EQ(rig_.opener.calls().size(), 1u);
  EXPECT_EQ(rig_.opener.calls()[0].name, rig_.state.settings.configFile);
  testkit::processPendingEvents();
}

TEST_F(SectionEditorTest, F1AndStatusTextsComeFromTheControlTable) {
  SectionEditor* w = edit("Tools");
  struct Case {
    const char* control;
    int help;
  } cases[] = {{"cmbSectionName", 15001},
               {"btnAll_11", 15004},
               {"txtPrgmInfo_1", 19013},
               {"txtSizePosition_3", 19012},
               {"btnAll_14", 15012}};
  for (const Case& c : cases) {
    QWidget* control = findWidget(w, c.control);
    // Disabled controls take no focus, so each one is enabled before F1 is sent.
    control->setEnabled(true);
    control->setFocus();
    testkit::sendKey(control, Qt::Key_F1);
    ASSERT_FALSE(rig_.help.calls().empty());
    // txtPrgmInfo_1 and txtSizePosition_3 get shared launch-field ids from the table, not ids in
    // the editor's own range.
    EXPECT_EQ(rig_.help.calls().back().context, c.help) << c.control;
  }
  QEvent enter(QEvent::Enter);
  // An Enter event on a control puts that control's table text into lblStatusBar.
  QCoreApplication::sendEvent(findWidget(w, "btnAll_5"), &enter);
  EXPECT_EQ(findWidgetAs<QLabel>(w, "lblStatusBar")->text(),
            "Import an existing item from the application menu.");
}

}  // namespace
}  // namespace pegrl32

// The button setup window offscreen over the real bar as its chooser, fake
// desktop ports and a fixture configuration file.

#include "launcher/setup/button_setup_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/pe_fixture.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::FakeRegisteredWindow;
using testkit::findWidgetAs;
using testkit::registerFakeWindow;

// Five buttons T1 .. T5 whose Left entries run prog1 .. prog5, with
// `left` after the command (further fields of the entry); then `more`.
QByteArray fiveButtons(const QByteArray& left = {}, const QByteArray& more = {}) {
  QByteArray text = "[Options]\nNum_Buttons=5\nNumberOfButtonsDisplayed=5\n";
  for (int i = 1; i <= 5; ++i) {
    text += QStringLiteral("[Button_%1]\nIcon=,0,T%2\nLeft=P%2,prog%2")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8() +
            left + "\n";
  }
  return text + more;
}

class ButtonSetupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSetupWindows(rig_.bar, icons_);
    registerFakeWindow(rig_.bar.registry(), WindowRole::IconChooser, "chooser", &log_, &chooser_);
    registerFakeWindow(rig_.bar.registry(), WindowRole::Import, "import", &log_, &import_);
  }
  ButtonSetupWindow* open(int button = 1, const QByteArray& config = fiveButtons()) {
    EXPECT_TRUE(rig_.start(config));
    rig_.bar.openButtonSetup(button);
    return window();
  }
  ButtonSetupWindow* window() {
    return dynamic_cast<ButtonSetupWindow*>(rig_.bar.registry().window(WindowRole::ButtonSetup));
  }
  QString tips() {
    QStringList t;
    for (int i = 1; i <= window()->model().count(); ++i)
      t << window()->model().working()[i].icon.toolTip;
    return t.join(u' ');
  }
  QPoint at(int button) { return rig_.bar.buttonCentre(button).value(); }
  void drag(int from, int to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(&rig_.bar, Qt::LeftButton, mods, at(from));
    QTest::mouseRelease(&rig_.bar, Qt::LeftButton, mods, at(to));
  }
  // A file of the test's folder holding bytes.
  QString fileWith(const QString& name, const QByteArray& bytes = "x") {
    const QString path = rig_.dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Chooses the Append To Section item captioned caption.
  void appendTo(const QString& caption) {
    auto* menu = window()->findChild<QMenu*>(QStringLiteral("mnuAppendToSection"));
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
      if (a->text() == caption) {
        a->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no item " << caption.toStdString();
  }

  testkit::FakeIconSource icons_;
  testkit::BarRig rig_;
  QStringList log_;
  FakeRegisteredWindow* chooser_ = nullptr;
  FakeRegisteredWindow* import_ = nullptr;
};

TEST_F(ButtonSetupWindowTest, TheBarIsTheChooser) {
  ButtonSetupWindow* w = open(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Configure Button");
  EXPECT_EQ(w->selected(), 3);
  // Button 3 is framed in the selected colour (&HFF, red).
  const int half = rig_.bar.drawing().buttonWidth() / 2;
  const QPoint corner = at(3) - QPoint(1, 1) - QPoint(half, half);
  EXPECT_EQ(rig_.bar.image().pixelColor(corner), QColor(255, 0, 0));
  // A click selects, a drag moves, a Ctrl-drag swaps.
  QTest::mouseClick(&rig_.bar, Qt::LeftButton, Qt::NoModifier, at(2));
  EXPECT_EQ(w->selected(), 2);
  drag(5, 2);
  EXPECT_EQ(tips(), "T1 T5 T2 T3 T4");
  drag(5, 1, Qt::ControlModifier);
  EXPECT_EQ(tips(), "T4 T5 T2 T3 T1");
  // Ctrl+D on the bar deletes the selected button.
  EXPECT_EQ(w->selected(), 1);
  QTest::keyClick(&rig_.bar, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(tips(), "T5 T2 T3 T1");
  // Esc on the bar is Cancel: it asks, and No closes without a write.
  const QByteArray before = rig_.configBytes();
  rig_.prompts.expectMessage("Some settings have changed.", Answer::No, 31971);
  QTest::keyClick(&rig_.bar, Qt::Key_Escape);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(rig_.configBytes(), before);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 5);
}

TEST_F(ButtonSetupWindowTest, RefusedWhileTheOptionsDialogIsOpen) {
  ASSERT_TRUE(rig_.start(fiveButtons()));
  rig_.bar.openOptions();
  rig_.prompts.expectMessage("Cannot load both configuration forms simultaneously.", Answer::Ok,
                             31986);
  rig_.bar.openButtonSetup(1);
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(rig_.bar.registry().isOpen(WindowRole::Options));
}

TEST_F(ButtonSetupWindowTest, OkWritesTheChangesAndClosesTheChooser) {
  ButtonSetupWindow* w = open(2);
  w->menuItem(0, 5);  // Delete
  w->clickButton(ButtonSetupWindow::Ok);
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"Num_Buttons"), "4");
  EXPECT_FALSE(rig_.configBytes().contains("[Button_05]"));
  EXPECT_EQ(rig_.state.barLayout.numButtons, 4);
  EXPECT_EQ(rig_.bar.buttons().size(), 5u);
}

TEST_F(ButtonSetupWindowTest, ConfigFileClosesBeforeTheEditStarts) {
  open();
  WindowRegistry& registry = rig_.bar.registry();
  std::optional<std::size_t> opensAtClose;
  registry.onChange = [&, previous = registry.onChange] {
    if (!opensAtClose && !registry.isOpen(WindowRole::ButtonSetup)) {
      opensAtClose = rig_.opener.calls().size();
    }
    previous();
  };
  rig_.prompts.expectMessage("Press OK to Restart Pegrail", Answer::Cancel);
  window()->clickButton(ButtonSetupWindow::ConfigFile);
  EXPECT_EQ(opensAtClose, std::optional<std::size_t>(0));
  EXPECT_EQ(rig_.opener.calls().size(), 1u);
}

TEST_F(ButtonSetupWindowTest, IconBrowse) {
  ButtonSetupWindow* w = open(1);
  // Picture files are stored with index 0, whatever the index was.
  QString png;
  for (const char* name : {"face.ico", "face.bmp", "face.png"}) {
    SCOPED_TRACE(name);
    w->configIconChange(QStringLiteral("library.dll"), 2);
    ASSERT_EQ(w->model().working()[1].icon.index, 2);
    png = rig_.dir.filePath(QString::fromLatin1(name));
    rig_.prompts.expectFile("Select Picture", png, 31997);
    w->browseIcon();
    EXPECT_EQ(w->model().working()[1].icon.file, png);
    EXPECT_EQ(w->model().working()[1].icon.index, 0);
  }
  // A file without icons warns and opens the dialog again until a cancel.
  const QString text = rig_.dir.filePath(QStringLiteral("notes.txt"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no icons here");
  f.close();
  rig_.prompts.expectFile("Select Picture", text, 31997);
  rig_.prompts.expectMessage("No icons in " + text, Answer::Ok, 31989);
  rig_.prompts.expectFile("Select Picture", QString(), 31997);
  w->browseIcon();
  EXPECT_EQ(w->model().working()[1].icon.file, png);
  // A picture that fails leaves the button.
  rig_.pictures.failing << QStringLiteral("bad.png");
  w->configIconChange(QStringLiteral("bad.png"), 0);
  EXPECT_EQ(w->model().working()[1].icon.file, png);
}

TEST_F(ButtonSetupWindowTest, FileOfSeveralIconsGoesToTheIconChooser) {
  ButtonSetupWindow* w = open(1);
  const QString exe = fileWith(QStringLiteral("tools.exe"));
  icons_.add(exe, 3);
  rig_.prompts.expectFile("Select Picture", exe, 31997);
  w->browseIcon();
  ASSERT_NE(chooser_, nullptr);
  EXPECT_EQ(chooser_->lastRequest.iconFile, exe);
  EXPECT_EQ(w->model().working()[1].icon.file, "");
  // This window stands aside: one button's width from the screen's right
  // edge, a third of the free height from the top.
  const QRect screen = w->screen()->geometry();
  EXPECT_EQ(w->x(), screen.width() - w->frameGeometry().width() - rig_.bar.drawing().buttonWidth());
  EXPECT_EQ(w->y(), (screen.height() - w->frameGeometry().height()) / 3);
  // The chooser's answer; an index past the file's last icon is reported
  // by the picture loader and leaves the button as it was.
  rig_.pictures.iconCounts[exe] = 3;
  w->configIconChange(exe, 7);
  EXPECT_EQ(w->model().working()[1].icon.file, "");
  EXPECT_EQ(rig_.pictures.reported, QStringList{exe});
  w->configIconChange(exe, 2);
  EXPECT_EQ(w->model().working()[1].icon.file, exe);
  EXPECT_EQ(w->model().working()[1].icon.index, 2);
}

// The same answers over the real picture loader, on a PE file of three
// icons written by the test.
TEST_F(ButtonSetupWindowTest, IconIndexPastTheLastOfARealProgramFile) {
  const QString exe = rig_.dir.filePath(QStringLiteral("three.exe"));
  ASSERT_TRUE(testkit::writeFixture(exe, testkit::peWithIcons(3)));
  ButtonSetupWindow* w = open(1);
  rig_.bar.setPictures(nullptr);
  rig_.prompts.expectMessage("Error loading specified picture.", Answer::Ok, 31993);
  w->configIconChange(exe, 7);
  EXPECT_EQ(w->model().working()[1].icon.file, "");
  w->configIconChange(exe, 2);
  EXPECT_EQ(w->model().working()[1].icon.file, exe);
  EXPECT_EQ(w->model().working()[1].icon.index, 2);
}

TEST_F(ButtonSetupWindowTest, UnreadablePictureIsReportedAndLeavesTheButton) {
  ButtonSetupWindow* w = open(1);
  rig_.bar.setPictures(nullptr);  // the real loader, which cannot read this file
  const QString wmf = fileWith(QStringLiteral("drawing.wmf"), "not a metafile");
  rig_.prompts.expectFile("Select Picture", wmf, 31997);
  rig_.prompts.expectMessage("Error loading specified picture.", Answer::Ok, 31993);
  w->browseIcon();
  EXPECT_EQ(w->model().working()[1].icon, parseIconValue(QStringLiteral(",0,T1")));
}

TEST_F(ButtonSetupWindowTest, SpecialIcons) {
  ButtonSetupWindow* w = open(1);
  struct Case {
    int item;
    std::optional<QString> answer;
    const char* file;
  } cases[] = {
      {1, QStringLiteral("Mail~Box"), "Text:Mail~Box"},
      {6, QStringLiteral("/var"), "Disk Space:/var"},
      {1, QString(), "Disk Space:/var"},
      {5, std::nullopt, "Date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.item == 1 || c.item == 6) rig_.prompts.expectInput("", c.answer);
    w->menuItem(1, 200 + c.item);
    EXPECT_EQ(w->model().working()[1].icon.file, c.file);
  }
}

TEST_F(ButtonSetupWindowTest, CommasAreRefused) {
  ButtonSetupWindow* w = open(1);
  ASSERT_TRUE(QDir(rig_.dir.path()).mkpath(QStringLiteral("a,b")));
  const QString commaPath = rig_.dir.filePath(QStringLiteral("a,b/run"));
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  w->fileDropped(commaPath);
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  w->acceptImportedProgram(QStringLiteral("x,y"), QStringLiteral("prog"), QString(), 1);
  // Browsed files: the program and the picture.
  rig_.prompts.expectFile("Select Program", commaPath, 31994);
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  w->menuItem(2, 3);
  const QString png = rig_.dir.filePath(QStringLiteral("a,b/face.png"));
  rig_.prompts.expectFile("Select Picture", png, 31997);
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  w->browseIcon();
  EXPECT_EQ(w->model().working()[1].entry(0, 1).command, "prog1");
  EXPECT_EQ(w->model().working()[1].icon.file, "");
  // A typed comma is refused at OK; the window stays on that entry.
  testkit::typeInto(w, QStringLiteral("txtPrgmInfo_0"), QStringLiteral(",z"));
  rig_.prompts.expectMessage("Cannot store a comma in this field:", Answer::Ok, 31990);
  const QByteArray before = rig_.configBytes();
  w->clickButton(ButtonSetupWindow::Ok);
  EXPECT_NE(window(), nullptr);
  EXPECT_EQ(rig_.configBytes(), before);
}

TEST_F(ButtonSetupWindowTest, DropFillsTheEntry) {
  ButtonSetupWindow* w = open(2);
  w->fileDropped(QStringLiteral("/opt/tools/run.sh"));
  const LaunchEntry& e = w->model().working()[2].entry(0, 1);
  EXPECT_EQ(e.command, "/opt/tools/run.sh");
  EXPECT_EQ(e.name, "run");
  EXPECT_EQ(e.startDir, "/opt/tools/");
}

TEST_F(ButtonSetupWindowTest, HelpIds) {
  ButtonSetupWindow* w = open(1);
  QLineEdit* name = findWidgetAs<QLineEdit>(w, QStringLiteral("txtPrgmInfo_0"));
  name->setFocus();
  QTest::keyClick(name, Qt::Key_F1);
  ASSERT_FALSE(rig_.help.calls().empty());
  EXPECT_EQ(rig_.help.calls().back().context, 19002);
  w->clickButton(ButtonSetupWindow::WhatsThis);
  QTest::mouseClick(findWidgetAs<QWidget>(w, QStringLiteral("lblIconName")), Qt::LeftButton);
  EXPECT_EQ(rig_.help.calls().back().context, 14001);
}

TEST_F(ButtonSetupWindowTest, RightClickOffersTheButtonMenu) {
  ButtonSetupWindow* w = open(1);
  w->menuItem(0, 3);  // Add: the new last button, which has no saved original
  ASSERT_EQ(w->selected(), 6);
  // Restore cannot run on it: shown, but disabled; Delete deletes it.
  rig_.prompts.expectMenu("C&lear|&Restore|&Add|&Insert|&Delete|Cu&t|&Copy", 5);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, at(6));
  ASSERT_FALSE(rig_.prompts.prompts().empty());
  const std::vector<MenuItem>& items = rig_.prompts.prompts().back().menu.items;
  ASSERT_EQ(items.size(), 11u);
  EXPECT_TRUE(items[1].disabled);
  EXPECT_FALSE(items[5].disabled);
  EXPECT_TRUE(items[9].disabled);  // Insert Paste: nothing copied yet
  EXPECT_EQ(w->model().count(), 5);
  // On a button that was loaded, a right click selects it and Restore is
  // offered.
  rig_.prompts.expectMenu("&Restore", 1);
  QTest::mouseClick(&rig_.bar, Qt::RightButton, Qt::NoModifier, at(2));
  EXPECT_EQ(w->selected(), 2);
  EXPECT_FALSE(rig_.prompts.prompts().back().menu.items[1].disabled);
}

TEST_F(ButtonSetupWindowTest, DoubleClickOnTheBarBrowsesForThePicture) {
  ButtonSetupWindow* w = open(1);
  const QString png = rig_.dir.filePath(QStringLiteral("face.png"));
  rig_.prompts.expectFile("Select Picture", png, 31997);
  // The first click of the double click selects the button.
  QTest::mouseClick(&rig_.bar, Qt::LeftButton, Qt::NoModifier, at(3));
  QTest::mouseDClick(&rig_.bar, Qt::LeftButton, Qt::NoModifier, at(3));
  EXPECT_EQ(w->selected(), 3);
  EXPECT_EQ(w->model().working()[3].icon.file, png);
}

TEST_F(ButtonSetupWindowTest, CtrlTabPassesTheFocusBothWays) {
  ButtonSetupWindow* w = open(1);
  QLineEdit* name = findWidgetAs<QLineEdit>(w, QStringLiteral("txtPrgmInfo_0"));
  QApplication::setActiveWindow(w);
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Tab, Qt::ControlModifier);
  testkit::processPendingEvents();
  EXPECT_EQ(QApplication::activeWindow(), &rig_.bar);
  QTest::keyClick(&rig_.bar, Qt::Key_Tab, Qt::ControlModifier);
  testkit::processPendingEvents();
  EXPECT_EQ(QApplication::activeWindow(), w);
  EXPECT_TRUE(name->hasFocus());
}

TEST_F(ButtonSetupWindowTest, ShiftDelInTheNameBoxClearsTheButton) {
  ButtonSetupWindow* w = open(2);
  QLineEdit* name = findWidgetAs<QLineEdit>(w, QStringLiteral("txtPrgmInfo_0"));
  QApplication::setActiveWindow(w);
  name->setFocus();
  name->setCursorPosition(0);
  QTest::keyClick(name, Qt::Key_Delete, Qt::ShiftModifier);
  const BarButton& b = w->model().working()[2];
  EXPECT_EQ(b.icon.toolTip, "");
  EXPECT_TRUE(b.entry(0, 1).isEmpty());
  EXPECT_EQ(name->text(), "");
  // Restore brings it back.
  QTest::keyClick(name, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(w->model().working()[2].icon.toolTip, "T2");
  EXPECT_EQ(name->text(), "P2");
}

TEST_F(ButtonSetupWindowTest, AppendToSection) {
  const QString left = QStringLiteral("P1,prog1,,NORMAL,0,0,0,0,NONE,,");  // as stored
  QByteArray sections = "[Games]\n00=a,x\n01=b,x\n02=c,x\n03=d,x\n05=f,x\n[Full]\n";
  for (int i = 0; i < kMaxSectionLines; ++i) sections += lineKey(i).toUtf8() + "=g,x\n";
  ButtonSetupWindow* w = open(1, fiveButtons({}, sections));
  // The first free key, even with higher keys in use.
  appendTo(QStringLiteral("Games"));
  EXPECT_EQ(rig_.config.readIniString(u"Games", u"04"), left);
  rig_.prompts.expectMessage("Section full. Unable to append entry to section: [Full]", Answer::Ok,
                             31984);
  appendTo(QStringLiteral("Full"));
  // New sections: the name is trimmed; reserved and unreadable names are
  // refused; an empty answer does nothing.
  struct Case {
    const char* answer;
    const char* warning;  // nullptr: written
  } cases[] = {
      {"options", "Invalid (reserved) section name."},
      {"Button_7", "Invalid (reserved) section name."},
      {"a]b", "Invalid section name."},
      {" x ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const QByteArray before = rig_.configBytes();
    rig_.prompts.expectInput(
        "Please enter the Section Name to be created:", QString::fromLatin1(c.answer), 31960);
    if (c.warning != nullptr) rig_.prompts.expectMessage(c.warning, Answer::Ok, 31985);
    appendTo(QStringLiteral("(New Section)..."));
    if (c.warning != nullptr || c.answer[0] == '\0') {
      EXPECT_EQ(rig_.configBytes(), before);
    }
  }
  EXPECT_EQ(rig_.config.readIniString(u"x", u"00"), left);
  // The new section is offered from now on.
  appendTo(QStringLiteral("x"));
  EXPECT_EQ(rig_.config.readIniString(u"x", u"01"), left);
  // The appended lines stay when the window's changes are thrown away.
  w->menuItem(0, 5);
  rig_.prompts.expectMessage("Some settings have changed.", Answer::No, 31971);
  EXPECT_EQ(w->clickButton(ButtonSetupWindow::Cancel), CloseResult::Closed);
  EXPECT_EQ(rig_.config.readIniString(u"x", u"01"), left);
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"Num_Buttons"), "5");
}

TEST_F(ButtonSetupWindowTest, CancelAsksOnlyAfterChanges) {
  ASSERT_TRUE(rig_.start(fiveButtons()));
  struct Case {
    const char* name;
    bool change;
    std::optional<Answer> answer;  // nullopt: nothing asked
    CloseResult result;
    const char* numButtons;  // in the file afterwards
  } cases[] = {
      {"unchanged closes silently", false, std::nullopt, CloseResult::Closed, "5"},
      {"Cancel keeps the window", true, Answer::Cancel, CloseResult::Cancelled, "5"},
      {"No closes without saving", false, Answer::No, CloseResult::Closed, "5"},
      {"Yes saves and closes", true, Answer::Yes, CloseResult::Closed, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (window() == nullptr) rig_.bar.openButtonSetup(1);
    ButtonSetupWindow* w = window();
    ASSERT_NE(w, nullptr);
    if (c.change) w->menuItem(0, 5);
    if (c.answer) rig_.prompts.expectMessage("Do you want to save the changes?", *c.answer, 31971);
    EXPECT_EQ(w->clickButton(ButtonSetupWindow::Cancel), c.result);
    EXPECT_EQ(window() != nullptr, c.result == CloseResult::Cancelled);
    EXPECT_EQ(rig_.config.readIniString(u"Options", u"Num_Buttons"), c.numButtons);
    EXPECT_EQ(rig_.prompts.pending(), 0u);
  }
  EXPECT_EQ(rig_.state.barLayout.numButtons, 4);
}

// A program started from button 2 before OK finds its window after OK
// moved the buttons: the window is not stored into the button that now
// stands in the old place.
TEST_F(ButtonSetupWindowTest, EntriesOfTheOldTableAreLetGoAtOk) {
  ASSERT_TRUE(rig_.start(fiveButtons(",,NORMAL,0,0,0,0,NONE,TASKSWITCH,")));
  rig_.windows.addWindow(7, 100, 3);
  QTest::mouseClick(&rig_.bar, Qt::LeftButton, Qt::NoModifier, at(2));
  ASSERT_EQ(rig_.starter.calls().size(), 1u);
  rig_.bar.openButtonSetup(1);
  window()->menuItem(0, 5);  // Delete button 1: the old 2 .. 5 are 1 .. 4
  window()->clickButton(ButtonSetupWindow::Ok);
  ASSERT_EQ(window(), nullptr);
  rig_.clock.advance(3 * WindowWatch::kPollMs);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(rig_.bar.buttons()[n].entry(0, 1).window, 0u) << n;
  }
}

}  // namespace
}  // namespace pegrl32

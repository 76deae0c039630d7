// The button setup window offscreen over the real bar as its chooser, fake
// desktop ports and a fixture configuration file.

#include "launcher/setup/button_setup_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "launcher/setup/setup_windows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/fake_icon_source.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::FakeRegisteredWindow;
using testkit::findWidgetAs;
using testkit::registerFakeWindow;

QByteArray fiveButtons() {
  QByteArray text = "[Options]\nNum_Buttons=5\nNumberOfButtonsDisplayed=5\n";
  for (int i = 1; i <= 5; ++i) {
    text += QStringLiteral("[Button_%1]\nIcon=,0,T%2\nLeft=P%2,prog%2\n")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8();
  }
  return text;
}

class ButtonSetupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSetupWindows(rig_.bar, icons_);
    registerFakeWindow(rig_.bar.registry(), WindowRole::IconChooser, "chooser", &log_, &chooser_);
    registerFakeWindow(rig_.bar.registry(), WindowRole::Import, "import", &log_, &import_);
  }
  ButtonSetupWindow* open(int button = 1) {
    EXPECT_TRUE(rig_.start(fiveButtons()));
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
  const QString png = rig_.dir.filePath(QStringLiteral("face.png"));
  rig_.prompts.expectFile("Select Picture", png, 31997);
  w->browseIcon();
  EXPECT_EQ(w->model().working()[1].icon.file, png);
  EXPECT_EQ(w->model().working()[1].icon.index, 0);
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
  EXPECT_EQ(w->model().working()[1].entry(0, 1).command, "prog1");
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

}  // namespace
}  // namespace pegrl32

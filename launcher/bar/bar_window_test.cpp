// The bar window offscreen, on fake desktop ports: start-up, the mouse,
// the keys, drops, closing and the timers.

#include "launcher/bar/bar_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWindow>

#include "launcher/bar/spin_arrows.h"
#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/printers.h"
#include "launcher/testkit/widget_helpers.h"

namespace pegrl32 {
namespace {

using testkit::BarRig;
using testkit::FakeRegisteredWindow;
using testkit::registerFakeWindow;

// Three buttons, all shown, with right clicks running entries rather than opening menus and no
// restart question. Button_01 has an entry for most mouse and modifier pairs the mouse tests try,
// and its Left entry carries "-n" as its argument. Button_02 is a "Command Line" entry on the left
// and "Menu" on the right. Button_03 is a plain target for releases and drags.
constexpr char kThreeButtons[] =
    "[Options]\n"
    "Num_Buttons=3\n"
    "NumberOfButtonsDisplayed=3\n"
    "RightButtonForMenus=No\n"
    "Confirm_Bar_Restart=No\n"
    "[Button_01]\n"
    "Icon=one.png,0,One\n"
    "Left=Editor,editor,,NORMAL,0,0,0,0,NONE,,-n\n"
    "Right=RightProg,rightprog\n"
    "Middle=MiddleProg,middleprog\n"
    "Shift-Left=ShiftLeft,shiftleft\n"
    "Shift-Middle=ShiftMiddle,shiftmiddle\n"
    "Alt-Right=AltRight,altright\n"
    "[Button_02]\n"
    "Left=Run,Command Line\n"
    "Right=Pick,Menu\n"
    "[Button_03]\n"
    "Left=Three,three\n";

// Shared fixture for every group below: one BarRig plus fake registered windows for five roles.
// The fakes log to windows_, and their pointers land in open_, so a test can see which window a
// click, key or command opened.
class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each name becomes the prefix of that window's log lines, e.g. "options close user".
    for (auto [role, name] :
         {std::pair{WindowRole::About, "about"}, std::pair{WindowRole::Options, "options"},
          std::pair{WindowRole::ButtonSetup, "buttons"},
          std::pair{WindowRole::SectionEditor, "section"},
          std::pair{WindowRole::CommandLine, "command line"}}) {
      // open_[role] default-constructs a null slot, so a window that was never opened still
      // compares equal to nullptr.
      registerFakeWindow(rig_.bar.registry(), role, name, &windows_, &open_[role],
                         [this, role](FakeRegisteredWindow& w) {
                           // Only the button setup fake gets hooks_, so the bar's clicks, keys and
                           // drops in button-setup mode are recorded in hooks_.calls.
                           if (role == WindowRole::ButtonSetup) w.hooks = &hooks_;
                         });
    }
  }
  // Several tests call this more than once; each call starts the rig again from the given text.
  bool start(const QByteArray& text = kThreeButtons, const QStringList& arguments = {}) {
    return rig_.start(text, arguments);
  }

  // Index 0 is the command button. If the button isn't shown, the failed expectation marks the
  // test and QPoint() lets it carry on.
  QPoint centre(int button) {
    std::optional<QPoint> c = rig_.bar.buttonCentre(button);
    EXPECT_TRUE(c.has_value()) << button;
    return c.value_or(QPoint());
  }
  void click(int button, Qt::MouseButton mouse, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(&rig_.bar, mouse, mods, centre(button));
  }
  // The press never carries modifiers, so only the release's modifiers decide what the drag does,
  // e.g. Ctrl on release swaps instead of moving.
  void drag(int from, int to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(&rig_.bar, Qt::LeftButton, Qt::NoModifier, centre(from));
    QTest::mouseRelease(&rig_.bar, Qt::LeftButton, mods, centre(to));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&rig_.bar, k, mods);
  }
  // The first argument of every program started, in order.
  QStringList started() const {
    QStringList out;
    // value(0) yields an empty string for a call without arguments rather than failing.
    for (const auto& c : rig_.starter.calls()) out << c.arguments.value(0);
    return out;
  }
  QString option(const char* key) {
    // Reads what was written to the file, not the in-memory settings, so a check here proves a
    // write happened.
    return rig_.config.readIniString(u"Options", QString::fromLatin1(key));
  }
  int firstShown() const { return rig_.state.barLayout.firstShown; }

  BarRig rig_;
  QStringList windows_;  // the fake windows' log
  std::map<WindowRole, FakeRegisteredWindow*> open_;
  testkit::FakeButtonSetupHooks hooks_;
};

// ---- start-up ------------------------------------------------------------

using BarStartup = BarTest;

// The file named after /I wins over the text handed to start: 7 buttons rather than 2. The path,
// blanks included, is taken as one argument and resolved against the rig's directory.
TEST_F(BarStartup, SlashINamesAFileWithBlanksAndRestartReloadsIt) {
  QDir(rig_.dir.path()).mkpath("dir with blank");
  rig_.writeConfig("[Options]\nNum_Buttons=7\n", "dir with blank/a.ini");
  ASSERT_TRUE(start("[Options]\nNum_Buttons=2\n", {"/I", "dir with blank/a.ini"}));
  const QString named = rig_.dir.filePath("dir with blank/a.ini");
  EXPECT_EQ(rig_.state.settings.configFile, named);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 7);

  // The restart command confirms first. After the restart, configFile still names the /I file
  // rather than a default.
  rig_.prompts.expectMessage("Do you really want to Restart Pegrail?", Answer::Yes, 31969);
  LaunchEntry restart;
  restart.command = "Restart Pegrail";
  rig_.bar.runner().runCommand(restart);
  EXPECT_EQ(rig_.state.settings.configFile, named);
  EXPECT_EQ(rig_.prompts.pending(), 0u);
}

// Answering No to the first question and Ok to the second ends start-up: start returns false and
// the window is never shown.
TEST_F(BarStartup, NoFileAsksAndEnds) {
  rig_.prompts.expectMessage("find it yourself", Answer::No, 31968)
      .expectMessage("The application will now end.", Answer::Ok);
  EXPECT_FALSE(rig_.bar.start({}));
  EXPECT_FALSE(rig_.bar.isVisible());
}

// RunTutorial is turned off once run, StartupGroup is rewritten as "YES", and [Startup] entries
// run in key order. KeepCommandLineOpen opens the command line window minimized, and help is asked
// for in its Context kind.
TEST_F(BarStartup, OneTimeOptionsAreWrittenBack) {
  ASSERT_TRUE(
      start("[Options]\nRunTutorial=Yes\nStartupGroup=Pegrail\nKeepCommandLineOpen=Yes\n"
            "[Startup]\n00=First,first\n01=Second,second\n"));
  EXPECT_EQ(option("RunTutorial"), "No");
  EXPECT_EQ(option("StartupGroup"), "YES");
  EXPECT_EQ(started(), QStringList({"first", "second"}));
  ASSERT_NE(open_[WindowRole::CommandLine], nullptr);
  EXPECT_TRUE(open_[WindowRole::CommandLine]->lastRequest.minimized);
  ASSERT_FALSE(rig_.help.calls().empty());
  EXPECT_EQ(rig_.help.calls().front().kind, testkit::RecordingHelp::Call::Context);
  // At the first start every property that is on is written as Yes.
  EXPECT_EQ(option("ShowToolTips"), "Yes");
  // Always_On_Top is off by default and so is not written at all.
  EXPECT_EQ(option("Always_On_Top"), "");

  // "YES" runs [Startup] at every start; a restart from start-up does not.
  rig_.bar.initializeBar(rig_.state.settings.configFile, false);
  EXPECT_EQ(started().size(), 4);
  rig_.bar.initializeBar(rig_.state.settings.configFile, true);
  EXPECT_EQ(started().size(), 4);
}

// A file that is not text is read as no file and never written: the user
// is told which file and why, and every byte of it stays. Once it is text
// again, a restart reads and writes it as usual.
TEST_F(BarStartup, AConfigurationFileThatIsNotTextIsToldOfAndLeftAlone) {
  // Each case names the bytes that make the file unreadable and the text the message must contain.
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* why;
  } cases[] = {
      {"NUL bytes", QByteArray("[Options]\nNum_Buttons=7\n\0\x01\x02", 27), "NUL byte (byte 25)"},
      {"Latin-1", QByteArray("[Options]\nNum_Buttons=7\nViewer=caf\xe9\n"), "byte 35 is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig_.prompts.expectMessage(QString::fromLatin1(c.why), Answer::Ok);
    ASSERT_TRUE(start(c.bytes));
    EXPECT_EQ(rig_.prompts.pending(), 0u);
    ASSERT_FALSE(rig_.prompts.prompts().empty());
    // The message names the file's path so the user knows which one was refused.
    EXPECT_TRUE(rig_.prompts.prompts().back().text.contains(rig_.configPath()));
    // A refused file counts as no file, so the defaults of one button apply.
    EXPECT_EQ(rig_.state.barLayout.numButtons, 1) << "the defaults";
    key(Qt::Key_T, Qt::ControlModifier);  // Always_On_Top would be written
    rig_.state.commandHistory.add(QStringLiteral(",prog,,NORMAL,0,0,0,0,NONE,,"));
    // save reports false because the refused file is not written.
    EXPECT_FALSE(rig_.state.commandHistory.save(rig_.config));
    // Neither the Ctrl+T toggle nor the history save changed a byte on disk.
    EXPECT_EQ(rig_.configBytes(), c.bytes);
  }
  // Rewritten as text, the same path is read (7 buttons) and written again after a restart that
  // skips [Startup].
  rig_.writeConfig("[Options]\nNum_Buttons=7\n");
  rig_.bar.initializeBar(rig_.configPath(), true);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 7);
  rig_.state.commandHistory.add(QStringLiteral(",prog,,NORMAL,0,0,0,0,NONE,,"));
  EXPECT_TRUE(rig_.state.commandHistory.save(rig_.config));
  EXPECT_TRUE(rig_.configBytes().contains("[CommandHistory]"));
}

// 262 lands on 250, 10 is raised to 50, and 5000 is cut to 1000.
TEST_F(BarStartup, ScrollerDelayIsAMultipleOfTwentyFiveInRange) {
  for (auto [stored, delay] :
       {std::pair{"262", 250}, std::pair{"10", 50}, std::pair{"5000", 1000}}) {
    ASSERT_TRUE(start(QByteArray("[Options]\nScrollerDelay=") + stored + "\n"));
    EXPECT_EQ(rig_.bar.scroller()->repeatDelay(), delay) << stored;
  }
}

// The fake tips record "splash" as their first call, and the splash is hidden again once start
// returns.
TEST_F(BarStartup, SplashShowsDuringStartUpOnly) {
  ASSERT_TRUE(start());
  EXPECT_EQ(rig_.tips.calls.mid(0, 1), QStringList({"splash"}));
  EXPECT_FALSE(rig_.tips.splashShown);
}

// The real splash window is shown and drawn before the pictures load, at
// the first start and at a restart, and is gone when start-up ends.
TEST_F(BarStartup, TheSplashIsDrawnWhileThePicturesLoad) {
  // With no tips object the bar uses its own splash window, found among the top-level widgets by
  // its object name.
  rig_.bar.setTips(nullptr);
  QWidget* splash = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "frmTipSplash") splash = w;
  }
  ASSERT_NE(splash, nullptr);
  testkit::EventCounter paints(splash, QEvent::Paint);
  struct Seen {
    bool visible = false;
    bool exposed = false;
    int paints = 0;
  };
  std::vector<Seen> seen;
  // Runs while pictures load and records whether the splash was visible, exposed and how often it
  // had painted by then.
  rig_.pictures.whileLoading = [&] {
    seen.push_back({splash->isVisible(),
                    splash->windowHandle() != nullptr && splash->windowHandle()->isExposed(),
                    paints.count()});
  };
  ASSERT_TRUE(start());
  // A restart loads pictures a second time, giving the second snapshot.
  rig_.bar.loadConfigFile("Current", false, false);
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.visible);
    EXPECT_TRUE(s.exposed);
  }
  EXPECT_GT(seen[0].paints, 0);
  // The count keeps rising, so the splash is painted again at the restart and not left over from
  // the first start.
  EXPECT_GT(seen[1].paints, seen[0].paints);
  EXPECT_FALSE(splash->isVisible());
}

// The open Options window is asked before any restart. numButtons is set to 99 so a reload is easy
// to see.
TEST_F(BarStartup, RestartFirstAsksTheOpenSetupWindows) {
  ASSERT_TRUE(start());
  rig_.bar.openOptions();
  open_[WindowRole::Options]->answers.push_back(CloseResult::Cancelled);
  rig_.state.barLayout.numButtons = 99;
  rig_.bar.loadConfigFile("Current", false, false);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 99) << "a Cancel abandons the restart";
  // The queued Cancel is used up, so this time the window closes and the file reloads to 3
  // buttons. Both requests appear in the log as user closes.
  rig_.bar.loadConfigFile("Current", false, false);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 3);
  EXPECT_EQ(windows_.filter("close"), QStringList({"options close user", "options close user"}));
}

// handleOf(1, 0, 1) names the same slot as Button_01's Left entry. Button 4 doesn't exist, so its
// handle finds nothing.
TEST_F(BarStartup, EntryHandlesDieWithTheTable) {
  ASSERT_TRUE(start());
  const EntryHandle h = rig_.bar.handleOf(1, 0, 1);
  ASSERT_NE(rig_.bar.entry(h), nullptr);
  EXPECT_EQ(rig_.bar.entry(h)->command, "editor");
  EXPECT_EQ(rig_.bar.entry(rig_.bar.handleOf(4, 0, 1)), nullptr);
  // Rebuilding the table stales every earlier handle, even when the same file is reloaded.
  rig_.bar.initializeBar(rig_.state.settings.configFile, true);
  EXPECT_EQ(rig_.bar.entry(h), nullptr);
}

// ---- mouse ---------------------------------------------------------------

using BarMouse = BarTest;

// RightButtonForMenus turns the right button into a menu opener, and Ctrl+Right opens the menu
// either way. Shift+Alt+Left has no entry, so it runs nothing and opens nothing. Button 2's Right
// entry is the built-in "Menu".
TEST_F(BarMouse, MouseKeysRunTheirEntriesOrOpenTheMenu) {
  struct Case {
    int button;
    Qt::MouseButton mouse;
    Qt::KeyboardModifiers mods;
    bool rightMenus;
    QString program;  // or "" for none
    bool menu;
  } cases[] = {
      {1, Qt::LeftButton, Qt::NoModifier, false, "editor", false},
      {1, Qt::RightButton, Qt::NoModifier, false, "rightprog", false},
      {1, Qt::RightButton, Qt::NoModifier, true, "", true},
      {1, Qt::RightButton, Qt::ControlModifier, false, "", true},
      {1, Qt::MiddleButton, Qt::NoModifier, false, "middleprog", false},
      {1, Qt::MiddleButton, Qt::ShiftModifier, false, "shiftmiddle", false},
      {1, Qt::LeftButton, Qt::ShiftModifier, false, "shiftleft", false},
      {1, Qt::RightButton, Qt::AltModifier, false, "altright", false},
      {1, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, false, "", false},
      {2, Qt::RightButton, Qt::NoModifier, false, "", true},  // its entry is "Menu"
  };
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("button %1 mouse %2 mods %3 menus %4")
                     .arg(c.button)
                     .arg(int(c.mouse))
                     .arg(int(c.mods))
                     .arg(c.rightMenus)
                     .toStdString());
    // Set per case, so the right-click mode of one case doesn't carry into the next.
    rig_.bar.setRightClickMenus(c.rightMenus);
    // Only programs started by this case's click are compared.
    const std::size_t before = rig_.starter.calls().size();
    rig_.menus.calls.clear();
    click(c.button, c.mouse, c.mods);
    const QStringList now = started().mid(static_cast<int>(before));
    EXPECT_EQ(now, c.program.isEmpty() ? QStringList() : QStringList({c.program}));
    ASSERT_EQ(rig_.menus.calls.size(), c.menu ? 1u : 0u);
    if (c.menu) {
      EXPECT_EQ(rig_.menus.calls[0].kind, MenuKind::Button);
      EXPECT_EQ(rig_.menus.calls[0].button, c.button);
    }
    // Every click, whether or not it ran something, leaves no button pressed.
    EXPECT_EQ(rig_.bar.pressedButton(), -1);
  }
  // The Left entry's argument field is passed after the program as its own argument.
  EXPECT_EQ(rig_.starter.calls().front().arguments, QStringList({"editor", "-n"}));
}

// On the command button, Left opens About, Ctrl+Left opens Options and Right opens the main menu.
// Ctrl+Left on an ordinary button opens button setup for that button and runs nothing.
TEST_F(BarMouse, CommandButtonAndConfigureButton) {
  ASSERT_TRUE(start());
  click(0, Qt::LeftButton);
  EXPECT_NE(open_[WindowRole::About], nullptr);
  click(0, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_NE(open_[WindowRole::Options], nullptr);
  open_[WindowRole::Options]->closeByUser();
  click(0, Qt::RightButton);
  ASSERT_EQ(rig_.menus.calls.size(), 1u);
  EXPECT_EQ(rig_.menus.calls[0].kind, MenuKind::Main);
  click(3, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_NE(open_[WindowRole::ButtonSetup], nullptr);
  EXPECT_EQ(open_[WindowRole::ButtonSetup]->lastRequest.button, 3);
  EXPECT_TRUE(started().isEmpty());
}

// A release over a different button than the press runs neither entry but still clears the pressed
// state.
TEST_F(BarMouse, ReleasedOnAnotherButtonRunsNothing) {
  ASSERT_TRUE(start());
  QTest::mousePress(&rig_.bar, Qt::LeftButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(rig_.bar.pressedButton(), 1);
  QTest::mouseRelease(&rig_.bar, Qt::LeftButton, Qt::NoModifier, centre(3));
  EXPECT_TRUE(started().isEmpty());
  EXPECT_EQ(rig_.bar.pressedButton(), -1);
}

// The window draws the bar from its state: a pressed button is down while
// the cursor stays on it, the command button greys with the window's
// activity, and the window shows what image() says.
TEST_F(BarMouse, ThePressedButtonAndTheActiveLookAreDrawnFromTheState) {
  ASSERT_TRUE(start());
  // The top-left pixel of the raised and pressed templates differ, so one pixel tells which way
  // button 1 is drawn.
  const Drawing& d = rig_.bar.drawing();
  const QPoint one = d.buttonCoordinatesFromIndex(rig_.bar.view(), 1).value();
  const QRgb raised = d.buttonTemplate(ButtonRaised).pixel(0, 0);
  const QRgb down = d.buttonTemplate(ButtonPressed).pixel(0, 0);
  ASSERT_NE(raised, down);
  auto corner = [&] { return rig_.bar.image().pixel(one); };
  // Sends a move with the left button held, as during a drag, without pressing or releasing.
  auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, rig_.bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&rig_.bar, &move);
  };

  EXPECT_EQ(corner(), raised);
  QTest::mousePress(&rig_.bar, Qt::LeftButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(corner(), down);
  // Leaving the pressed button draws it raised; coming back draws it down again, since the press
  // is still held.
  moveTo(centre(3));
  EXPECT_EQ(corner(), raised);
  moveTo(centre(1));
  EXPECT_EQ(corner(), down);
  const QImage pressed = rig_.bar.image();
  const QImage shown = rig_.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The grabbed window shows image() exactly, placed one pixel in from its top-left corner.
  EXPECT_EQ(shown.copy(QRect(QPoint(1, 1), pressed.size())), pressed);
  QTest::mouseRelease(&rig_.bar, Qt::LeftButton, Qt::NoModifier, centre(3));
  EXPECT_EQ(corner(), raised);

  const BarPlacement& placed = rig_.bar.view().placement;
  // The command button sits at the end of the button strip, along x for a horizontal bar and along
  // y for a vertical one.
  const QPoint commandAt =
      isHorizontal(placed.location) ? QPoint(placed.stripEnd(), 0) : QPoint(0, placed.stripEnd());
  const QRect command(commandAt, QSize(d.buttonWidth(), d.buttonHeight()));
  const QImage active = rig_.bar.image().copy(command);
  // Marking the window inactive changes the command button's look, and marking it active restores
  // the same pixels.
  rig_.bar.changeActiveIndicators(false, false);
  EXPECT_NE(rig_.bar.image().copy(command), active);
  rig_.bar.changeActiveIndicators(true, false);
  EXPECT_EQ(rig_.bar.image().copy(command), active);
}

// In button-setup mode the bar's mouse goes to the setup. A press selects, a plain drag moves, a
// Ctrl release swaps, a right click only selects, and Left on the command button opens the setup's
// menu rather than About.
TEST_F(BarMouse, InButtonSetupClickSelectsDragMovesCtrlDragSwaps) {
  ASSERT_TRUE(start());
  // The setup hooks are given a four-slot table before the window opens.
  hooks_.table = ButtonTable(4);
  rig_.bar.openButtonSetup(1);
  hooks_.calls.clear();
  click(2, Qt::LeftButton);
  drag(1, 3);
  drag(3, 1, Qt::ControlModifier);
  click(2, Qt::RightButton);
  click(0, Qt::LeftButton);
  EXPECT_EQ(hooks_.calls, QStringList({"select 2", "select 1", "move 1 3", "select 3", "swap 3 1",
                                       "select 2", "menu"}));
  EXPECT_TRUE(started().isEmpty());
  EXPECT_EQ(open_[WindowRole::About], nullptr);
}

// ---- keys ----------------------------------------------------------------

constexpr char kTenButtons[] = "[Options]\nNum_Buttons=10\nNumberOfButtonsDisplayed=4\n";

using BarKeys = BarTest;

// Up and Left move one way by one and Right and Down the other way. Ctrl with Up or Down and the
// page keys move by the four shown. Home goes to 1 and End to 7. A move past either end stops
// there, e.g. PageUp from 6 stops at 7.
TEST_F(BarKeys, ArrowAndPageKeysScrollTheShownButtonsWithinTheBar) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int from, to;
  } cases[] = {
      {Qt::Key_Up, Qt::NoModifier, 1, 2},      {Qt::Key_Left, Qt::NoModifier, 1, 2},
      {Qt::Key_Up, Qt::ControlModifier, 1, 5}, {Qt::Key_Right, Qt::NoModifier, 3, 2},
      {Qt::Key_Down, Qt::NoModifier, 3, 2},    {Qt::Key_Down, Qt::ControlModifier, 6, 2},
      {Qt::Key_PageUp, Qt::NoModifier, 1, 5},  {Qt::Key_PageDown, Qt::NoModifier, 7, 3},
      {Qt::Key_Home, Qt::NoModifier, 6, 1},    {Qt::Key_End, Qt::NoModifier, 1, 7},
      {Qt::Key_Right, Qt::NoModifier, 1, 1},   {Qt::Key_PageUp, Qt::NoModifier, 6, 7},
  };
  ASSERT_TRUE(start(kTenButtons));
  for (const Case& c : cases) {
    // Each case sets the start position directly, so cases don't depend on one another.
    rig_.state.barLayout.firstShown = c.from;
    key(c.key, c.mods);
    EXPECT_EQ(firstShown(), c.to) << "key " << c.key << " mods " << int(c.mods) << " from "
                                  << c.from;
  }
  // More shown than exist: nothing moves below 1.
  ASSERT_TRUE(start("[Options]\nNum_Buttons=3\nNumberOfButtonsDisplayed=4\n"));
  for (Qt::Key k : {Qt::Key_Up, Qt::Key_End, Qt::Key_PageUp}) {
    key(k);
    EXPECT_EQ(firstShown(), 1) << k;
  }
}

// Ctrl+B opens button setup, Ctrl+R the command line, Ctrl+C Options, and F1 help contents. Ctrl+L
// confirms a restart and then shows the file chooser, and Alt+F4 confirms exit. F10 and Alt+Space
// open the main menu, Alt+P the move menu, and Ctrl+F9 minimizes.
TEST_F(BarKeys, ControlAndFunctionKeysOpenTheirWindowsAndAsk) {
  ASSERT_TRUE(start(kTenButtons));
  key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_NE(open_[WindowRole::ButtonSetup], nullptr);
  EXPECT_EQ(open_[WindowRole::ButtonSetup]->lastRequest.button, 1);
  open_[WindowRole::ButtonSetup]->closeByUser();
  key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_NE(open_[WindowRole::CommandLine], nullptr);
  key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_NE(open_[WindowRole::Options], nullptr);
  open_[WindowRole::Options]->closeByUser();
  key(Qt::Key_F1);
  ASSERT_FALSE(rig_.help.calls().empty());
  EXPECT_EQ(rig_.help.calls().back().kind, testkit::RecordingHelp::Call::Contents);
  rig_.prompts.expectMessage("Do you really want to Restart Pegrail?", Answer::Yes, 31969)
      .expectFile("Select Configuration File", "", 31996);
  key(Qt::Key_L, Qt::ControlModifier);
  rig_.prompts.expectMessage("Do you really want to Exit Pegrail?", Answer::No);
  key(Qt::Key_F4, Qt::AltModifier);
  // Alt+F4 was answered No, so the bar is still loaded.
  EXPECT_FALSE(rig_.bar.unloaded());
  key(Qt::Key_F10);
  key(Qt::Key_Space, Qt::AltModifier);
  key(Qt::Key_P, Qt::AltModifier);
  ASSERT_EQ(rig_.menus.calls.size(), 3u);
  EXPECT_EQ(rig_.menus.calls[0].kind, MenuKind::Main);
  EXPECT_EQ(rig_.menus.calls[1].kind, MenuKind::Main);
  EXPECT_EQ(rig_.menus.calls[2].kind, MenuKind::Move);
  // The move menu gets no fixed position.
  EXPECT_FALSE(rig_.menus.calls[2].at.has_value()) << "the move menu opens at the cursor";
  key(Qt::Key_F9, Qt::ControlModifier);
  EXPECT_TRUE(rig_.bar.isMinimized());
  // Every queued prompt was shown.
  EXPECT_EQ(rig_.prompts.pending(), 0u);
}

// From Location 8, Ctrl+P wraps round to 1, and Ctrl+Shift+P walks back 1, 8, 7. Each step is
// written to the file at once.
TEST_F(BarKeys, CtrlPMovesRoundTheEdgesAndCtrlTTogglesOnTop) {
  ASSERT_TRUE(start("[Options]\nLocation=8\n"));
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(rig_.state.barLayout.location, 1);
  EXPECT_EQ(option("Location"), "1");
  key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(option("Location"), "8");
  key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(option("Location"), "7");

  // Ctrl+T flips both the stored Yes/No and the window's stay-on-top flag.
  key(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(option("Always_On_Top"), "Yes");
  EXPECT_TRUE(rig_.bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  key(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(option("Always_On_Top"), "No");
  EXPECT_FALSE(rig_.bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// In button-setup mode most control keys become numbered setup commands. Plain Insert and Delete
// share numbers with Shift+Insert and Ctrl+D. Ctrl+Tab moves focus and Escape cancels.
TEST_F(BarKeys, InButtonSetupTheKeysReachIt) {
  ASSERT_TRUE(start(kTenButtons));
  rig_.bar.openButtonSetup(1);
  hooks_.calls.clear();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString call;
  } cases[] = {
      {Qt::Key_V, Qt::ControlModifier, "command 0"},
      {Qt::Key_X, Qt::ControlModifier, "command 1"},
      {Qt::Key_C, Qt::ControlModifier, "command 2"},
      {Qt::Key_O, Qt::ControlModifier, "command 3"},
      {Qt::Key_D, Qt::ControlModifier, "command 4"},
      {Qt::Key_A, Qt::ControlModifier, "command 5"},
      {Qt::Key_I, Qt::ControlModifier, "command 6"},
      {Qt::Key_B, Qt::ControlModifier, "command 7"},
      {Qt::Key_Backspace, Qt::AltModifier, "command 8"},
      {Qt::Key_Insert, Qt::ShiftModifier, "command 9"},
      {Qt::Key_Delete, Qt::ShiftModifier, "command 10"},
      {Qt::Key_Insert, Qt::NoModifier, "command 9"},
      {Qt::Key_Delete, Qt::NoModifier, "command 4"},
      {Qt::Key_Tab, Qt::ControlModifier, "focus"},
      {Qt::Key_Escape, Qt::NoModifier, "cancel"},
  };
  for (const Case& c : cases) {
    hooks_.calls.clear();
    key(c.key, c.mods);
    // Each key produces exactly one setup call and nothing else.
    EXPECT_EQ(hooks_.calls, QStringList({c.call})) << c.call.toStdString();
  }
  // Scrolling still works; the bar's own commands do not.
  key(Qt::Key_Up);
  EXPECT_EQ(firstShown(), 2);
  EXPECT_EQ(open_[WindowRole::Options], nullptr);
}

// ---- drops ---------------------------------------------------------------

using BarDrops = BarTest;

// Dropped files follow the entry's own arguments, each as one argument with its blanks intact. The
// stored entry is left unchanged afterwards.
TEST_F(BarDrops, FilesAreSeparateArgumentsAndTheEntryStaysAsItWas) {
  ASSERT_TRUE(start());
  const LaunchEntry before = rig_.bar.buttons()[1].entry(0, 1);
  EXPECT_TRUE(testkit::dropFiles(&rig_.bar, {"/tmp/a b.txt", "/tmp/c d.txt"}, centre(1)));
  ASSERT_EQ(rig_.starter.calls().size(), 1u);
  EXPECT_EQ(rig_.starter.calls()[0].arguments,
            QStringList({"editor", "-n", "/tmp/a b.txt", "/tmp/c d.txt"}));
  EXPECT_TRUE(rig_.bar.buttons()[1].entry(0, 1).sameFields(before));

  // A Ctrl drop uses the button's Right entry instead of its Left.
  EXPECT_TRUE(testkit::dropFiles(&rig_.bar, {"/tmp/x"}, centre(1), Qt::ControlModifier));
  EXPECT_EQ(started().last(), "rightprog");
}

// Button 2's Left entry is the command line, so each dropped file starts on its own, in the folder
// that holds it.
TEST_F(BarDrops, OnACommandLineEntryEachFileStartsInItsFolder) {
  ASSERT_TRUE(start());
  QDir(rig_.dir.path()).mkpath("tools");
  const QString a = rig_.dir.filePath("tools/run me");
  const QString q = rig_.dir.filePath("tools/?a");
  EXPECT_TRUE(testkit::dropFiles(&rig_.bar, {a, q}, centre(2)));
  ASSERT_EQ(rig_.starter.calls().size(), 2u);
  EXPECT_EQ(rig_.starter.calls()[0].folder, rig_.dir.filePath("tools"));
  EXPECT_EQ(rig_.starter.calls()[1].folder, rig_.dir.filePath("tools"));
  // A leading "?" in a dropped file's name is taken as part of the name, so no prompt appears.
  EXPECT_TRUE(rig_.prompts.prompts().empty()) << "no parameter prompt for a file named ?a";
}

// Drops on the command button, off every button, or while Options is open are refused and start
// nothing.
TEST_F(BarDrops, IgnoredOffTheButtonsAndWhileOptionsAreOpen) {
  ASSERT_TRUE(start());
  EXPECT_FALSE(testkit::dropFiles(&rig_.bar, {"/tmp/a"}, centre(0)));
  EXPECT_FALSE(testkit::dropFiles(&rig_.bar, {"/tmp/a"}, QPoint(0, 0)));
  rig_.bar.openOptions();
  EXPECT_FALSE(testkit::dropFiles(&rig_.bar, {"/tmp/a"}, centre(1)));
  EXPECT_TRUE(started().isEmpty());
}

// In button-setup mode only the first dropped file reaches the setup, and nothing is started.
TEST_F(BarDrops, InButtonSetupTheFirstFileGoesToIt) {
  ASSERT_TRUE(start());
  rig_.bar.openButtonSetup(1);
  hooks_.calls.clear();
  EXPECT_TRUE(testkit::dropFiles(&rig_.bar, {"/tmp/a", "/tmp/b"}, centre(1)));
  EXPECT_EQ(hooks_.calls, QStringList({"drop /tmp/a"}));
  EXPECT_TRUE(started().isEmpty());
}

// ---- closing -------------------------------------------------------------

using BarClose = BarTest;

// Exit confirms, and No keeps the bar. A window-manager close asks the same question, and Yes
// unloads the bar.
TEST_F(BarClose, ExitAsksAndNoKeepsTheBar) {
  ASSERT_TRUE(start());
  rig_.prompts.expectMessage("Do you really want to Exit Pegrail?", Answer::No);
  rig_.bar.exit();
  EXPECT_FALSE(rig_.bar.unloaded());
  rig_.prompts.expectMessage("Do you really want to Exit Pegrail?", Answer::Yes);
  rig_.bar.close();  // the window manager's close asks as well
  EXPECT_TRUE(rig_.bar.unloaded());
}

TEST_F(BarClose, EveryOpenSetupWindowIsAskedNewestFirst) {
  // Confirm_Bar_Exit=No removes the bar's own question, so only the setup windows can stop the
  // exit.
  ASSERT_TRUE(start("[Options]\nConfirm_Bar_Exit=No\n"));
  // The section editor, opened last, is asked first. When it refuses, Options is never asked. When
  // Options refuses, the section editor has already closed.
  for (int refusing = 0; refusing < 2; ++refusing) {
    rig_.bar.openOptions();
    rig_.bar.openSectionEditor("Tools");
    FakeRegisteredWindow* refuses =
        open_[refusing == 0 ? WindowRole::SectionEditor : WindowRole::Options];
    refuses->answers.push_back(CloseResult::Cancelled);
    windows_.clear();
    rig_.bar.exit();
    EXPECT_FALSE(rig_.bar.unloaded()) << refusing;
    EXPECT_EQ(windows_.filter("close"),
              refusing == 0 ? QStringList({"section close user"})
                            : QStringList({"section close user", "options close user"}));
    // Whichever window is still open is closed before the next round, so each round starts with
    // both opening afresh.
    if (open_[WindowRole::SectionEditor]) open_[WindowRole::SectionEditor]->closeByUser();
    if (open_[WindowRole::Options]) open_[WindowRole::Options]->closeByUser();
  }
  rig_.bar.exit();
  EXPECT_TRUE(rig_.bar.unloaded());
}

// Location 5 is a floating bar. Ending the session writes where the window now is and asks no
// question, even without Confirm_Bar_Exit=No.
TEST_F(BarClose, FloatingBarWritesItsPositionAndTheSessionEndAsksNothing) {
  ASSERT_TRUE(start("[Options]\nLocation=5\nFloatX=300\nFloatY=200\n"));
  rig_.bar.move(310, 220);
  rig_.bar.endSession();
  EXPECT_TRUE(rig_.bar.unloaded());
  EXPECT_EQ(option("FloatX"), "310");
  EXPECT_EQ(option("FloatY"), "220");
  EXPECT_TRUE(rig_.prompts.prompts().empty());
}

// ---- timers and properties ----------------------------------------------

using BarTimers = BarTest;

// Setting each property to the value it already has leaves the file byte for byte as it was.
TEST_F(BarTimers, APropertySetToItsValueWritesNothing) {
  ASSERT_TRUE(start());
  const QByteArray bytes = rig_.configBytes();
  rig_.bar.setToolTips(rig_.bar.toolTips());
  rig_.bar.setAlwaysOnTop(rig_.bar.alwaysOnTop());
  rig_.bar.setUseHotKey(rig_.bar.useHotKey());
  rig_.bar.setRightClickMenus(rig_.bar.rightClickMenus());
  rig_.bar.setMouseKeysInMenus(rig_.bar.mouseKeysInMenus());
  rig_.bar.setConfigInMenus(rig_.bar.configInMenus());
  EXPECT_EQ(rig_.configBytes(), bytes);
}

// With Shift and Scroll Lock held for one hot-key tick, the minimized bar is restored only when
// Use_HotKey is on.
TEST_F(BarTimers, HotKeyRestoresAMinimizedBar) {
  for (bool use : {true, false}) {
    ASSERT_TRUE(start(use ? "[Options]\n" : "[Options]\nUse_HotKey=No\n"));
    rig_.bar.minimize();
    ASSERT_TRUE(rig_.bar.isMinimized());
    rig_.keys.shift = rig_.keys.scrollLock = true;
    rig_.clock.advance(Bar::kHotKeyMs);
    EXPECT_EQ(rig_.bar.isMinimized(), !use) << use;
    rig_.keys.shift = rig_.keys.scrollLock = false;
    // Restores the window and releases the keys so the next round starts from a normal bar.
    rig_.bar.showNormal();
  }
}

// Only icons named in pictures.live are redrawn by the timer: button 2 ("Date") but not button 1
// ("Text:Hello"). Nothing is redrawn in the first nine hot-key ticks, and the redraw happens on
// the tenth.
TEST_F(BarTimers, OnceASecondOnlyTheLiveIconsAreRedrawn) {
  testkit::FakeButtonPictures& pictures = rig_.pictures;
  pictures.live = QStringList({"Date"});
  ASSERT_TRUE(
      start("[Options]\nNum_Buttons=3\nNumberOfButtonsDisplayed=3\n"
            "[Button_01]\nIcon=Text:Hello\n[Button_02]\nIcon=Date\n"));
  rig_.clock.advance(Bar::kHotKeyMs * 9);
  EXPECT_TRUE(pictures.lastRedrawn.empty());
  rig_.clock.advance(Bar::kHotKeyMs);
  EXPECT_EQ(pictures.lastRedrawn, std::vector<int>({2}));
}

// Button_Size_Type=2 ties the picture size to the caption height, re-read on the timer. A caption
// of 10 gives 12 and a caption of 30 gives 25.
TEST_F(BarTimers, TitleBarSizeFollowsTheCaptionClamped) {
  rig_.captionHeight = 10;
  ASSERT_TRUE(start("[Options]\nButton_Size_Type=2\n"));
  EXPECT_EQ(rig_.bar.drawing().pictureSize(), 12);
  rig_.captionHeight = 30;
  rig_.clock.advance(1000);
  EXPECT_EQ(rig_.bar.drawing().pictureSize(), 25);
}

// The first tip waits kTipFirstMs and then the timer switches to kTipNextMs, so moving to another
// button shows its tip sooner. The tip text is the Icon entry's third field, "One".
TEST_F(BarTimers, TipTimerRunsOnlyWithTipsOn) {
  ASSERT_TRUE(start());
  EXPECT_TRUE(rig_.bar.tipTimerRunning());
  rig_.cursor = rig_.bar.mapToGlobal(centre(1));
  rig_.clock.advance(Bar::kTipFirstMs);
  EXPECT_EQ(rig_.tips.calls.filter("tip"), QStringList({"tip 1 One"}));
  EXPECT_EQ(rig_.bar.tipTimerInterval(), Bar::kTipNextMs);
  rig_.cursor = rig_.bar.mapToGlobal(centre(0));
  rig_.clock.advance(Bar::kTipNextMs);
  EXPECT_EQ(rig_.tips.calls.filter("tip").last(), "tip 0 Command Button");
  // Turning tips off stops the timer, closes the shown tip and writes ShowToolTips=No.
  rig_.bar.setToolTips(false);
  EXPECT_FALSE(rig_.bar.tipTimerRunning());
  EXPECT_EQ(rig_.tips.calls.last(), "close");
  EXPECT_EQ(option("ShowToolTips"), "No");
}

// ---- scroll prompt -------------------------------------------------------

TEST_F(BarKeys, ScrollByWithoutAnArgumentAsks) {
  ASSERT_TRUE(start(kTenButtons));
  rig_.prompts.expectInput("Enter number of buttons to scroll by.", QString("abc"), 31962)
      .expectMessage("Invalid Value.", Answer::Ok, 31990);
  rig_.bar.pageScrollTo(BuiltinCommand::ScrollBy, 0);
  EXPECT_EQ(firstShown(), 1);
  rig_.prompts.expectInput("Enter page to scroll to.", QString("2"), 31962);
  rig_.bar.pageScrollTo(BuiltinCommand::PageTo, 0);
  EXPECT_EQ(firstShown(), 5);
}

}  // namespace
}  // namespace pegrl32

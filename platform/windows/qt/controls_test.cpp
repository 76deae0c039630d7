// Offscreen smoke tests: a user action on each kind of control arrives as
// the expected event in the owning thread's queue, and a model change
// shows on the widget.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/runtime/text.h"
#include "platform/windows/qt/image_control.h"
#include "platform/windows/qt/qt_test_fixture.h"
#include "platform/windows/qt/small_controls.h"

namespace windows::qt {
namespace {

using testing::EventLog;
using testing::LoggingProcedure;
using testing::QtWindowsTest;

// The test form has one control of most kinds in fields 1 to 17 and a File menu in fields 90 to
// 93. It also has a sheet (11) whose tabs 12 and 14 each hold a string at the same place, so only
// the chosen tab's string should show.
const WindowDecl& FormDecl() {
  static const WindowDecl decl = {
      .label = "FORM",
      .caption = "Form",
      .font = {"MS Sans Serif", 8},
      .rect = {10, 10, 300, 200},
      .kind = WindowKind::kTopLevel,
      .resizable = true,
      .status_bar = true,
      .menu_bar = {{.field = 90,
                    .text = "&File",
                    .msg = "File commands",
                    .items =
                        {
                            {.field = 91, .text = "&Open", .msg = "Open a thing"},
                            {.separator = true},
                            {.field = 92, .text = "&Wide", .check_item = true},
                            {.field = 93, .text = "&Gone", .msg = "unavailable"},
                        }}},
      .controls =
          {
              {.field = 1,
               .kind = ControlKind::kButton,
               .text = "&Go",
               .rect = {4, 4, 40, 14},
               .tip = "Go now",
               .attrs = attr::Default},
              {.field = 2, .kind = ControlKind::kPrompt, .text = "&Name:", .rect = {4, 22}},
              {.field = 3,
               .kind = ControlKind::kEntry,
               .rect = {40, 22, 80, 12},
               .picture = "@s6",
               .msg = "Type a name"},
              {.field = 4, .kind = ControlKind::kCheck, .text = "&Keep", .rect = {4, 40, 60, 12}},
              {.field = 5, .kind = ControlKind::kOption, .text = "Kind", .rect = {130, 4, 100, 40}},
              {.field = 6,
               .kind = ControlKind::kRadio,
               .text = "&Red",
               .rect = {136, 14, 40, 10},
               .parent = 5},
              {.field = 7,
               .kind = ControlKind::kRadio,
               .text = "&Blue",
               .rect = {136, 28, 40, 10},
               .parent = 5},
              {.field = 8,
               .kind = ControlKind::kDropList,
               .rect = {4, 56, 80, 14},
               .format = "80L@s10@",
               .drop = 4},
              {.field = 9,
               .kind = ControlKind::kSpinBox,
               .rect = {90, 56, 40, 14},
               .picture = "@N2"},
              {.field = 10, .kind = ControlKind::kTextBox, .rect = {4, 74, 120, 30}},
              {.field = 11, .kind = ControlKind::kSheet, .rect = {130, 60, 160, 80}},
              {.field = 12, .kind = ControlKind::kTab, .text = "One", .parent = 11},
              {.field = 13,
               .kind = ControlKind::kString,
               .text = "on one",
               .rect = {140, 80, 60, 10},
               .parent = 12},
              {.field = 14, .kind = ControlKind::kTab, .text = "Two", .parent = 11},
              {.field = 15,
               .kind = ControlKind::kString,
               .text = "on two",
               .rect = {140, 80, 60, 10},
               .parent = 14},
              {.field = 16, .kind = ControlKind::kProgress, .rect = {4, 110, 100, 8}},
              {.field = 17,
               .kind = ControlKind::kDropCombo,
               .rect = {4, 124, 80, 14},
               .format = "80L@s10@"},
          },
  };
  return decl;
}

// The variables the form uses. Their sizes match the controls: name holds six bytes for "@s6", and
// notes holds forty, which is the text box capacity tested below.
struct FormData {
  runtime::Text<6> name{"ab"};
  runtime::Text<1> keep{"0"};
  runtime::Text<10> colour{"Red"};
  runtime::Text<10> fruit{"Pear"};
  std::int32_t count = 3;
  char notes[40] = {};
  runtime::Text<10> combo{"x"};
  TableSource fruits;
};

class ControlsTest : public QtWindowsTest {
 protected:
  // Runs the window procedure with the bindings below, waits for the GUI to settle, and empties
  // the log, so each test sees only the events it causes itself.
  void OpenForm() {
    data_.fruits.rows = {{"Apple"}, {"Pear"}, {"Plum"}};
    StartMain([this] {
      LoggingProcedure(
          FormDecl(), &log_, &model_,
          [this](WindowModel& w) {
            w.SetUse(3, Use::Text(data_.name));
            w.SetUse(4, Use::Text(data_.keep));
            w.SetUse(5, Use::Text(data_.colour));
            w.SetFrom(8, &data_.fruits);
            w.SetUse(8, Use::Text(data_.fruit));
            w.SetUse(9, Use::Number(&data_.count));
            w.SetUse(10, Use::Memo(data_.notes));
            w.SetFrom(17, &data_.fruits);
            w.SetUse(17, Use::Text(data_.combo));
          },
          [this](WindowModel& w, int e) {
            // While cycle_close_ is set, a CloseWindow event is cycled, so the window stays open.
            // TearDown clears the flag so the window can close at the end.
            if (e == event::CloseWindow && cycle_close_) w.Cycle();
          });
    });
    ASSERT_TRUE(Settle());
    gui_ = Gui("FORM");
    ASSERT_NE(gui_, nullptr);
    log_.Take();
  }

  void TearDown() override {
    cycle_close_ = false;
    QtWindowsTest::TearDown();
  }

  template <class T>
  T* W(int field) {
    return qobject_cast<T*>(gui_->widget(field));
  }

  FormData data_;
  EventLog log_;
  // LoggingProcedure sets this pointer on the model's thread, and the test thread reads it, hence
  // the atomic. The tests use it only inside WithBaton.
  std::atomic<WindowModel*> model_{nullptr};
  GuiWindow* gui_ = nullptr;
  std::atomic<bool> cycle_close_{false};
};

TEST_F(ControlsTest, UserActionsArriveAsEvents) {
  OpenForm();
  struct Case {
    const char* what;
    std::function<void()> act;
    int event;
    int field;
  };
  // The cases run in order against one window, so each sees what the earlier ones changed. A
  // radio's click is accepted on its option, field 5, not on the radio itself. activated(2) is the
  // third row, Plum. The Up key on the spin box gives NewSelection.
  const Case cases[] = {
      {"click a button", [&] { QTest::mouseClick(W<QPushButton>(1), Qt::LeftButton); },
       event::Accepted, 1},
      {"type and leave an entry",
       [&] {
         W<QLineEdit>(3)->setFocus();
         QTest::keyClicks(W<QLineEdit>(3), "cd");
         // Moving focus to the button ends the entry's edit, and that is what makes it accepted.
         W<QPushButton>(1)->setFocus();
       },
       event::Accepted, 3},
      {"Enter in an entry", [&] { QTest::keyClick(W<QLineEdit>(3), Qt::Key_Return); },
       event::Accepted, 3},
      {"click a check box",
       [&] { QTest::mouseClick(W<QCheckBox>(4), Qt::LeftButton, {}, QPoint(5, 5)); },
       event::Accepted, 4},
      {"click a radio",
       [&] { QTest::mouseClick(W<QRadioButton>(7), Qt::LeftButton, {}, QPoint(4, 4)); },
       event::Accepted, 5},
      {"choose a drop row", [&] { emit W<QComboBox>(8)->activated(2); }, event::Accepted, 8},
      {"spin arrow", [&] { QTest::keyClick(W<SpinEntry>(9), Qt::Key_Up); }, event::NewSelection, 9},
      {"select a tab",
       [&] {
         auto* bar = W<SheetWidget>(11)->tabs();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
       },
       event::TabChanging, 11},
      {"menu choice", [&] { gui_->action(91)->trigger(); }, event::Accepted, 91},
      {"key with a window alert key", [&] { QTest::keyClick(W<QPushButton>(1), Qt::Key_F5); },
       event::AlertKey, 1},
      {"close box", [&] { gui_->outer()->close(); }, event::CloseWindow, 0},
  };
  // The alert key is set on the model's side, under the baton, before the F5 case runs.
  WithBaton([&] { (*model_).SetAlertKey(0, 200, 0x74); });  // F5
  cycle_close_ = true;
  for (const Case& c : cases) {
    c.act();
    // Each case waits up to 5000 ms for its event. The log is then emptied, so the next case
    // cannot match on this one's events.
    ASSERT_TRUE(PumpUntil([&] { return log_.Has(c.event, c.field); }, 5000)) << c.what;
    ASSERT_TRUE(Settle());
    log_.Take();
  }
  // What the model took from the widgets.
  WithBaton([&] {
    // The entry started as "ab", so typing "cd" gives "abcd". The Up key on the spin box took the
    // count from 3 to 4, and choosing the second tab makes Choice(11) equal 2.
    EXPECT_EQ(data_.name.clip(), "abcd");
    EXPECT_EQ(data_.keep.clip(), "1");
    EXPECT_EQ(data_.colour.clip(), "Blue");
    EXPECT_EQ(data_.fruit.clip(), "Plum");
    EXPECT_EQ(data_.count, 4);
    EXPECT_EQ((*model_).Choice(11), 2);
  });
  // The close box only asked; a cycled CloseWindow keeps the window.
  EXPECT_TRUE(gui_->outer()->isVisible());
  // Tab two was chosen, so its string shows and tab one's string is hidden.
  EXPECT_TRUE(W<QLabel>(15)->isVisible());
  EXPECT_FALSE(W<QLabel>(13)->isVisible());
  EXPECT_TRUE(W<QRadioButton>(7)->isChecked());
  EXPECT_FALSE(W<QRadioButton>(6)->isChecked());
}

TEST_F(ControlsTest, ModelChangesShowOnWidgets) {
  OpenForm();
  EXPECT_EQ(W<QLineEdit>(3)->text(), QStringLiteral("ab"));
  EXPECT_EQ(W<QComboBox>(8)->currentText(), QStringLiteral("Pear"));
  EXPECT_EQ(W<QPushButton>(1)->text(), QStringLiteral("&Go"));
  EXPECT_TRUE(W<QPushButton>(1)->isDefault());
  EXPECT_EQ(W<QPushButton>(1)->toolTip(), QStringLiteral("Go now"));
  EXPECT_EQ(qobject_cast<QLabel*>(W<QLabel>(2))->buddy(), W<QLineEdit>(3));
  WithBaton([&] {
    WindowModel& w = *model_;
    // All the changes are made under one baton, then one Settle lets the GUI apply them all before
    // the checks run.
    w.SetText(1, Prop::kText, "&Stop");
    w.Hide(4);
    w.Disable(3);
    w.Change(3, "zz");
    w.Set(16, Prop::kProgress, 40);
    w.Set(8, Prop::kSelected, 3);
    w.Select(14);
    w.Set(93, Prop::kDisable, 1);
    w.Set(92, Prop::kChecked, 1);
    // Field 0 is the window itself: setting its text changes the host's title, as the check below
    // shows.
    w.SetText(0, Prop::kText, "Renamed");
    w.SetStatusText(1, "zone one");
    // The text box is emptied here too; the checks below do not look at it.
    w.SetText(10, Prop::kScreenText, "");
  });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(W<QPushButton>(1)->text(), QStringLiteral("&Stop"));
  EXPECT_FALSE(W<QCheckBox>(4)->isVisible());
  EXPECT_FALSE(W<QLineEdit>(3)->isEnabled());
  EXPECT_EQ(W<QLineEdit>(3)->text(), QStringLiteral("zz"));
  EXPECT_EQ(W<QProgressBar>(16)->value(), 40);
  // selected 3 is 1-based, so the box's index is 2.
  EXPECT_EQ(W<QComboBox>(8)->currentIndex(), 2);
  EXPECT_EQ(W<SheetWidget>(11)->tabs()->currentIndex(), 1);
  EXPECT_TRUE(W<QLabel>(15)->isVisible());
  EXPECT_FALSE(gui_->action(93)->isEnabled());
  EXPECT_TRUE(gui_->action(92)->isChecked());
  EXPECT_EQ(gui_->host()->windowTitle(), QStringLiteral("Renamed"));
  EXPECT_EQ(gui_->status_zone(1)->text(), QStringLiteral("zone one"));
}

TEST_F(ControlsTest, EntryStopsAtTheFieldsBytes) {
  OpenForm();
  QLineEdit* e = W<QLineEdit>(3);
  e->setFocus();
  // Selecting everything first means the typed letters replace "ab".
  e->selectAll();
  // "@s6": six bytes, so three two-byte letters and no more.
  for (const QChar ch : QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x")) {
    // Each character is sent as typed text, so every one of them goes through the validator. After
    // three two-byte letters the six bytes are used up, and both the fourth letter and the final
    // one-byte letter are refused.
    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  EXPECT_EQ(e->text(), QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9"));
  QTest::keyClick(e, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 3); }));
  WithBaton([&] { EXPECT_EQ(data_.name.clip(), "\xc3\xa9\xc3\xa9\xc3\xa9"); });
}

// A paste longer than the room left keeps what fits, cut at a character,
// and the model gets it, as typing would; nothing of it is lost quietly.
TEST_F(ControlsTest, APasteIsCutToTheFieldsBytes) {
  OpenForm();
  QLineEdit* e = W<QLineEdit>(3);
  e->setFocus();
  e->selectAll();
  // The first five letters take five bytes. The two-byte letter after them would make seven, so
  // the paste stops before it and the 300 "z" never arrive.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("abcde\xc3\xa9") +
                                        QString(300, QLatin1Char('z')));
  e->paste();
  EXPECT_EQ(e->text(), QStringLiteral("abcde"));  // the é would pass six bytes
  QTest::keyClick(e, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 3); }));
  WithBaton([&] { EXPECT_EQ(data_.name.clip(), "abcde"); });
  // Into the middle, over a selection: what stands around it stays.
  e->setText(QStringLiteral("1234"));
  // With "1234", the selection is "23". Removing it leaves "14", which is two bytes, so four of
  // the six bytes are free and "XYZW" goes in; the cursor ends after W, at position 5.
  e->setSelection(1, 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("XYZWVU"));
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(e->text(), QStringLiteral("1XYZW4"));
  EXPECT_EQ(e->cursorPosition(), 5);

  auto* t = W<QPlainTextEdit>(10);
  t->setFocus();
  t->setPlainText(QStringLiteral("note "));
  t->moveCursor(QTextCursor::End);
  QGuiApplication::clipboard()->setText(QString(60, QLatin1Char('y')));
  t->paste();
  // "note " takes 5 of the 40 bytes, leaving 35 for the 60 pasted letters.
  EXPECT_EQ(t->toPlainText(), QStringLiteral("note ") + QString(35, QLatin1Char('y')));
  W<QPushButton>(1)->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 10); }));
  // All 40 bytes are compared, so this also checks that the box filled the field exactly.
  WithBaton([&] { EXPECT_EQ(std::string(data_.notes, 40), "note " + std::string(35, 'y')); });
}

TEST_F(ControlsTest, TextBoxKeepsLinesAndCapacity) {
  OpenForm();
  auto* t = W<QPlainTextEdit>(10);
  t->setFocus();
  QTest::keyClicks(t, "one");
  QTest::keyClick(t, Qt::Key_Return);
  QTest::keyClicks(t, "two");
  W<QPushButton>(1)->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 10); }));
  // The Return key in the box reaches the model as "\r\n", making eight bytes in all.
  WithBaton([&] { EXPECT_EQ(std::string(data_.notes, 8), "one\r\ntwo"); });
  // Forty bytes at most: typing stops there.
  t->setFocus();
  // Sixty letters are typed after "one\ntwo"; the box stops once the whole text reaches 40 UTF-8
  // bytes.
  QTest::keyClicks(t, QString(60, QLatin1Char('y')));
  EXPECT_EQ(t->toPlainText().toUtf8().size(), 40);
}

TEST_F(ControlsTest, FocusGivesSelectedAndTheStatusMessage) {
  OpenForm();
  // The host window is activated first so that focus changes produce focus events offscreen.
  gui_->host()->activateWindow();
  W<QLineEdit>(3)->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Selected, 3); }));
  EXPECT_EQ(gui_->status_bar()->currentMessage(), QStringLiteral("Type a name"));
}

// A menu title's message goes when the pointer leaves the menu bar or the
// title's menu closes, as an item's does when the pointer leaves the item.
TEST_F(ControlsTest, MenuTitleMessageGoesWhenThePointerLeavesOrTheMenuCloses) {
  OpenForm();
  QMenuBar* bar = gui_->host()->menuBar();
  QAction* title = gui_->action(90);
  ASSERT_NE(title, nullptr);
  QStatusBar* status = gui_->status_bar();
  // What the menu bar does when the pointer rests on the title.
  const auto hover = [&] {
    // showStatusText is what the menu bar calls when the pointer rests on a title, so this stands
    // in for hovering over it.
    title->showStatusText(bar);
    ASSERT_EQ(status->currentMessage(), QStringLiteral("File commands"));
  };
  hover();
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(bar, &leave);
  EXPECT_EQ(status->currentMessage(), QString());

  hover();
  title->menu()->popup(bar->mapToGlobal(bar->actionGeometry(title).bottomLeft()));
  ASSERT_TRUE(PumpUntil([&] { return title->menu()->isVisible(); }));
  title->menu()->hide();
  EXPECT_EQ(status->currentMessage(), QString());
}

// The kinds the form above does not hold: a tool-bar button, a group box,
// a panel and a line, a drop combo's typed text, and an image and a box made
// and removed at run time (as the preview does with its pages).
TEST_F(ControlsTest, ToolBarComboAndControlsMadeAtRunTime) {
  // A second window for the kinds the form lacks. Its tool button names "PRINT.ICO", which
  // PictureFor draws.
  static const WindowDecl decl = {
      .label = "PREVIEW",
      .caption = "Preview",
      .rect = {10, 10, 300, 200},
      .kind = WindowKind::kTopLevel,
      .controls =
          {
              {.field = 1,
               .kind = ControlKind::kToolButton,
               .text = "PRINT.ICO",
               .tip = "Print",
               .in_toolbar = true},
              {.field = 2, .kind = ControlKind::kGroup, .text = "Pages", .rect = {4, 4, 200, 150}},
              {.field = 3, .kind = ControlKind::kPanel, .rect = {8, 16, 190, 120}},
              {.field = 4, .kind = ControlKind::kLine, .rect = {8, 140, 190, 1}},
              {.field = 5,
               .kind = ControlKind::kDropCombo,
               .rect = {210, 4, 80, 14},
               .format = "80L@s10@"},
          },
  };
  data_.fruits.rows = {{"Apple"}, {"Pear"}};
  StartMain([this] {
    LoggingProcedure(decl, &log_, &model_, [this](WindowModel& w) {
      w.SetFrom(5, &data_.fruits);
      w.SetUse(5, Use::Text(data_.combo));
    });
  });
  ASSERT_TRUE(Settle());
  gui_ = Gui("PREVIEW");
  ASSERT_NE(gui_, nullptr);
  log_.Take();

  auto* tool = W<QToolButton>(1);
  ASSERT_NE(tool, nullptr);
  // Being in the tool bar makes the button's parent the QToolBar.
  EXPECT_NE(qobject_cast<QToolBar*>(tool->parentWidget()), nullptr);
  EXPECT_FALSE(tool->icon().isNull());
  EXPECT_EQ(tool->toolTip(), QStringLiteral("Print"));
  QTest::mouseClick(tool, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 1); }));

  EXPECT_EQ(W<QGroupBox>(2)->title(), QStringLiteral("Pages"));
  EXPECT_TRUE(W<QFrame>(3)->isVisible());
  EXPECT_EQ(W<QFrame>(4)->frameShape(), QFrame::HLine);

  // The combo's typed text is its value; a chosen row replaces it.
  QLineEdit* typed = W<QComboBox>(5)->lineEdit();
  // Typing "Fig" over the selected text makes it the combo's value. The Return key accepts it even
  // though no row has that text.
  ASSERT_NE(typed, nullptr);
  typed->setFocus();
  typed->selectAll();
  QTest::keyClicks(typed, "Fig");
  QTest::keyClick(typed, Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 5); }));
  ASSERT_TRUE(Settle());
  WithBaton([&] { EXPECT_EQ(data_.combo.clip(), "Fig"); });
  log_.Take();
  // activated(1) is the second row, so "Pear" replaces the typed "Fig".
  emit W<QComboBox>(5)->activated(1);
  ASSERT_TRUE(PumpUntil([&] { return log_.Has(event::Accepted, 5); }));
  ASSERT_TRUE(Settle());
  WithBaton([&] { EXPECT_EQ(data_.combo.clip(), "Pear"); });
  EXPECT_EQ(W<QComboBox>(5)->currentText(), QStringLiteral("Pear"));

  WithBaton([&] {
    WindowModel& w = *model_;
    // These controls are made while the window runs. The image names the drawn logo, so the image
    // control gets a picture without any file.
    w.CreateControl({.field = 20,
                     .kind = ControlKind::kImage,
                     .text = "SITLOG01.GIF",
                     .rect = {10, 20, 60, 40}});
    w.CreateControl({.field = 21, .kind = ControlKind::kBox, .rect = {80, 20, 40, 40}});
    w.Set(21, Prop::kFillColor, 0xFF);
  });
  ASSERT_TRUE(Settle());
  ASSERT_NE(W<ImageControl>(20), nullptr);
  EXPECT_TRUE(W<ImageControl>(20)->has_picture());
  EXPECT_TRUE(W<ImageControl>(20)->isVisible());
  ASSERT_NE(gui_->widget(21), nullptr);
  EXPECT_TRUE(gui_->widget(21)->isVisible());
  WithBaton([&] {
    (*model_).RemoveControl(20);
    (*model_).RemoveControl(21);
  });
  ASSERT_TRUE(Settle());
  // A removed control leaves no widget behind for its field.
  EXPECT_EQ(gui_->widget(20), nullptr);
  EXPECT_EQ(gui_->widget(21), nullptr);
}

}  // namespace
}  // namespace windows::qt

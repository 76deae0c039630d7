// Button setup's working table without its window, over the real bar's
// table read from a fixture file.

#include "launcher/setup/button_table_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "launcher/testkit/bar_rig.h"
#include "launcher/testkit/printers.h"
#include "os/failing_file_layer.h"

namespace pegrl32 {
namespace {

// n buttons, button i with the tip "Ti" and a left entry "Pi,progi".
QByteArray buttonsFile(int n, int displayed) {
  // The leading "; kept" line lets a test check that a save leaves the untouched lines of the file
  // alone.
  QByteArray text = "; kept\n[Options]\nNum_Buttons=" + QByteArray::number(n) +
                    "\nNumberOfButtonsDisplayed=" + QByteArray::number(displayed) + "\n";
  for (int i = 1; i <= n; ++i) {
    // For i 3 this writes "[Button_03]", "Icon=,0,T3" and "Left=P3,prog3"; the section number is
    // padded to two digits.
    text += QStringLiteral("[Button_%1]\nIcon=,0,T%2\nLeft=P%2,prog%2\n")
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(i)
                .toUtf8();
  }
  return text;
}

class ButtonTableModelTest : public ::testing::Test {
 protected:
  ButtonTableModel& start(int n, int displayed = 12) {
    EXPECT_TRUE(rig_.start(buttonsFile(n, displayed)));
    // Each call replaces the model over a freshly loaded bar, so a test can start again part way
    // through.
    model_.emplace(rig_.state, rig_.bar.buttons());
    // Selecting button 1 makes entry() valid for the tests that edit it straight away.
    model_->select(1);
    return *model_;
  }
  // The tool tips of the working table in order, joined by blanks.
  QString tips() const {
    QStringList t;
    // An inserted button has an empty tip, which leaves a double blank in the joined text.
    for (int i = 1; i <= model_->count(); ++i) t << model_->working()[i].icon.toolTip;
    return t.join(u' ');
  }

  testkit::BarRig rig_;
  std::optional<ButtonTableModel> model_;
};

TEST_F(ButtonTableModelTest, DeleteClosesTheGapAndKeepsTheSelection) {
  ButtonTableModel& m = start(5);
  // After removing T3, the selection stays at index 3, which now holds T4.
  m.select(3);
  const EditResult r = m.remove(false);
  EXPECT_FALSE(r.warning);
  EXPECT_EQ(tips(), "T1 T2 T4 T5");
  EXPECT_EQ(m.selected(), 3);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 4);
  // The last button is never deleted.
  start(1);
  const EditResult last = model_->remove(false);
  ASSERT_TRUE(last.warning);
  EXPECT_EQ(last.warning->text, "Cannot delete the last button.");
  EXPECT_EQ(last.warning->helpContext, 31987);
  EXPECT_EQ(model_->count(), 1);
}

TEST_F(ButtonTableModelTest, AddBeyondTheShownButtonsPlacesTheBarAndScrolls) {
  ButtonTableModel& m = start(4, 4);
  // With 4 displayed and no scroller shown, the fifth button needs one, so the bar is placed again
  // and firstShown becomes 5 - 4 + 1 = 2.
  const EditResult r = m.add(false);
  EXPECT_EQ(r.repaint, Repaint::PlaceBar);
  EXPECT_EQ(rig_.state.barLayout.firstShown, 2);
  EXPECT_EQ(m.selected(), 5);
  EXPECT_EQ(rig_.state.barLayout.numButtons, 5);
}

TEST_F(ButtonTableModelTest, AddStopsAtTheLimit) {
  ButtonTableModel& m = start(1);
  while (m.count() < kMaxButtons) ASSERT_FALSE(m.add(true).warning);
  const EditResult r = m.add(true);
  ASSERT_TRUE(r.warning);
  EXPECT_EQ(r.warning->text, "Cannot add another button. Upper limit reached (30000).");
  EXPECT_EQ(r.warning->helpContext, 31988);
  EXPECT_EQ(m.count(), kMaxButtons);
}

TEST_F(ButtonTableModelTest, InsertMoveAndSwapOrders) {
  const std::vector<std::pair<const char*, std::function<void(ButtonTableModel&)>>> cases = {
      {"T1  T2 T3 T4 T5",
       [](ButtonTableModel& m) {
         m.select(2);
         // The empty button takes place 2 and stays selected, which gives the double blank after
         // T1.
         m.insert(true);
       }},
      {"T1 T5 T2 T3 T4",
       [](ButtonTableModel& m) {
         m.select(5);
         // Each case ends with selection 2: insert keeps it, while move and swap follow the button
         // to its new place.
         m.move(2);
       }},
      {"T1 T5 T3 T4 T2",
       [](ButtonTableModel& m) {
         m.select(5);
         m.swap(2);
       }},
  };
  for (const auto& [order, edit] : cases) {
    SCOPED_TRACE(order);
    edit(start(5));
    EXPECT_EQ(tips(), order);
    EXPECT_EQ(model_->selected(), 2);
  }
}

TEST_F(ButtonTableModelTest, MoveCommandsTakeTheArgumentForm) {
  ButtonTableModel& m = start(2);
  // The default edit key is the Left mouse key without shift, so this writes Button_01's Left key.
  m.entry().name = QStringLiteral("Name");
  m.entry().command = QStringLiteral("Move Pegrail Left");
  rewriteMoveCommand(m.entry());
  ASSERT_TRUE(m.save(rig_.config));
  EXPECT_EQ(rig_.config.readIniString(u"Button_01", u"Left"), "Name,Move Pegrail:,,,,,,,,,Left");
}

TEST_F(ButtonTableModelTest, SaveWritesOnlyWhatChangedInOneWrite) {
  ButtonTableModel& m = start(10);
  const QByteArray before = rig_.configBytes();
  m.select(1);
  // The selection stays at index 1, so the second remove deletes the old button 2.
  m.remove(true);
  m.remove(true);
  // Buttons 1 and 2 are gone: 3 .. 10 are now 1 .. 8, all changed. A case
  // correction alone in button 8's (old 10's) command is kept too.
  m.select(8);
  // Differs from the loaded "prog10" only in case, which still counts as a change.
  m.entry().command = QStringLiteral("PROG10");
  ASSERT_TRUE(m.changed());
  // Over a failing disk nothing lands, and the failure is reported once.
  int reports = 0;
  rig_.config.setWriteFailureHandler([&](const QString&, const QString&) { ++reports; });
  os::FailingFileLayer failing;
  os::FileLayer* previous = os::SetCurrentFileLayer(&failing);
  // The first write fails, so the save must leave the file bytes, the bar's table of 10 buttons
  // plus slot 0, and the report count as asserted below.
  failing.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  EXPECT_FALSE(m.save(rig_.config));
  os::SetCurrentFileLayer(previous);
  EXPECT_EQ(rig_.configBytes(), before);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(rig_.bar.buttons().size(), 11u);

  // The same model saves again with its edits intact, since the failure changed nothing in the
  // model.
  ASSERT_TRUE(m.save(rig_.config));
  const QByteArray after = rig_.configBytes();
  EXPECT_FALSE(after.contains("[Button_09]"));
  EXPECT_FALSE(after.contains("[Button_10]"));
  EXPECT_EQ(rig_.config.readIniString(u"Options", u"Num_Buttons"), "8");
  EXPECT_EQ(rig_.config.readIniString(u"Button_08", u"Left"), "P10,PROG10,,NORMAL,0,0,0,0,NONE,,");
  EXPECT_EQ(rig_.config.readIniString(u"Button_01", u"Icon"), ",0,T3");
  EXPECT_TRUE(after.startsWith("; kept\n"));
  EXPECT_FALSE(m.changed());
  EXPECT_EQ(rig_.bar.buttons().size(), 9u);
}

// A saved entry keeps the window it started only while its place holds
// the same command (exactly: a change of case is another program).
TEST_F(ButtonTableModelTest, SaveKeepsAWindowOnlyWithItsCommand) {
  const struct {
    const char* what;
    std::function<void(ButtonTableModel&)> edit;
    std::vector<std::uint64_t> windows;  // of each button's Left entry after the save
  } cases[] = {
      {"nothing but a name",
       [](ButtonTableModel& m) { m.entry().name = QStringLiteral("N"); },
       {11, 22, 33}},
      {"a new command",
       [](ButtonTableModel& m) { m.entry().command = QStringLiteral("other"); },
       {0, 22, 33}},
      {"a change of case",
       [](ButtonTableModel& m) { m.entry().command = QStringLiteral("PROG1"); },
       {0, 22, 33}},
      {"button 1 deleted", [](ButtonTableModel& m) { m.remove(true); }, {0, 0}},
      {"buttons 1 and 3 swapped", [](ButtonTableModel& m) { m.swap(3); }, {0, 22, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(3);
    ButtonTable& bar = rig_.bar.buttons();
    // The windows are set on the bar's table before the model is rebuilt, so the working copy
    // carries them too.
    for (std::size_t n = 1; n < bar.size(); ++n) bar[n].entry(0, 1).window = 11 * n;
    // The model made by start() copied the table before the windows were set, so it is replaced
    // here.
    model_.emplace(rig_.state, bar);
    model_->select(1);
    c.edit(*model_);
    ASSERT_TRUE(model_->save(rig_.config));
    std::vector<std::uint64_t> windows;
    for (std::size_t n = 1; n < bar.size(); ++n) windows.push_back(bar[n].entry(0, 1).window);
    EXPECT_EQ(windows, c.windows);
  }
}

TEST_F(ButtonTableModelTest, UntouchedButtonsAreNotRewritten) {
  ButtonTableModel& m = start(3);
  m.select(2);
  m.entry().parameters = QStringLiteral("-x");
  const std::vector<ConfigEdit> edits = m.changes();
  // Buttons 1 and 3 equal their places in the bar, so only the edited Left key of button 2 follows
  // the count.
  ASSERT_EQ(edits.size(), 2u);  // Num_Buttons and the one entry
  EXPECT_EQ(edits[1].section, "Button_02");
  EXPECT_EQ(edits[1].key, "Left");
}

TEST_F(ButtonTableModelTest, ResetBringsBackTheOrderAndTheCount) {
  ButtonTableModel& m = start(4);
  m.select(2);
  m.remove(true);
  m.add(true);
  // swap(3) with button 1 selected exchanges places 1 and 3 before the reset.
  m.select(1);
  m.swap(3);
  m.reset();
  EXPECT_EQ(tips(), "T1 T2 T3 T4");
  EXPECT_EQ(rig_.state.barLayout.numButtons, 4);
  EXPECT_EQ(rig_.state.barLayout.firstShown, 1);
  EXPECT_EQ(m.selected(), 1);
  EXPECT_FALSE(m.changed());
}

TEST_F(ButtonTableModelTest, HandlersWithoutTheirPreconditionsDoNothing) {
  const std::vector<std::pair<const char*, std::function<void(ButtonTableModel&)>>> cases = {
      {"restore added",
       [](ButtonTableModel& m) {
         // add() selects the new button 4, which has no place in the bar's table, so every restore
         // below is refused.
         m.add(true);
         m.restoreButton();
         m.restoreIcon();
         m.restoreEntry();
         m.restoreEntries();
       }},
      {"paste button",
       [](ButtonTableModel& m) {
         // The button clipboard is empty here, so neither paste changes the count.
         m.overwritePaste();
         m.insertPaste(true);
       }},
      {"paste icon", [](ButtonTableModel& m) { m.pasteIcon(); }},
      {"paste entries", [](ButtonTableModel& m) { m.pasteEntries(); }},
  };
  for (const auto& [name, edit] : cases) {
    SCOPED_TRACE(name);
    ButtonTableModel& m = start(3);
    m.select(2);
    const bool added = QByteArray(name) == "restore added";
    edit(m);
    EXPECT_EQ(m.count(), added ? 4 : 3);
    // An added button has no counterpart to restore from.
    EXPECT_EQ(m.changed(), added);
    EXPECT_EQ(m.canRestore(), !added);
  }
  // With no selection every handler does nothing.
  ASSERT_TRUE(rig_.start(buttonsFile(3, 12)));
  // No select() is called, so selected_ stays 0 and every handler below finds no selection.
  ButtonTableModel m(rig_.state, rig_.bar.buttons());
  m.copyButton();
  m.copyIcon();
  m.copyEntries();
  m.remove(true);
  m.insert(true);
  m.cutButton(true);
  m.clearButton();
  m.clearIcon(true, true);
  m.cutIcon();
  m.clearEntry();
  m.clearEntries();
  m.cutEntries();
  m.swapEntry(5);
  m.pasteEntry(QStringLiteral("a,b"));
  m.move(2);
  m.swap(2);
  EXPECT_FALSE(m.changed());
  EXPECT_FALSE(m.canPasteButton());
  EXPECT_FALSE(m.canPasteIcon());
  EXPECT_FALSE(m.canPasteEntries());
}

TEST_F(ButtonTableModelTest, CopiedEntryArrivesEqualAndPasteTakesTheFirstLine) {
  ButtonTableModel& m = start(2);
  // A comma in the parameters must survive the round trip through the clipboard text.
  m.entry().parameters = QStringLiteral("a, b");
  m.entry().size = 4;
  m.entry().x = 7;
  const LaunchEntry copied = m.entry();
  const QString clipboard = formatLaunchEntry(copied);
  m.select(2);
  m.setEditKey(3, 2);  // Alt-Middle
  m.pasteEntry(clipboard);
  EXPECT_TRUE(m.entry().sameFields(copied));
  // The lines after the first are dropped, so the parameters end up empty.
  m.pasteEntry(QStringLiteral("x,prog\r\n[Options]\r\nVerbose=1"));
  EXPECT_EQ(m.entry().command, "prog");
  EXPECT_EQ(m.entry().parameters, "");
}

TEST_F(ButtonTableModelTest, CommasAreFoundBeforeTheyAreWritten) {
  ButtonTableModel& m = start(3);
  EXPECT_FALSE(m.firstUnfit());
  m.select(2);
  // The comma is placed in mouse key 2 with shift 1, and the report gives those same numbers back.
  m.setEditKey(2, 1);
  m.entry().name = QStringLiteral("a,b");
  const auto unfit = m.firstUnfit();
  ASSERT_TRUE(unfit);
  EXPECT_EQ(unfit->button, 2);
  EXPECT_EQ(unfit->mouse, 2);
  EXPECT_EQ(unfit->shift, 1);
  EXPECT_EQ(unfit->text, "a,b");
}

}  // namespace
}  // namespace pegrl32

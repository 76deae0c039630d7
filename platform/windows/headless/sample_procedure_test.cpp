// A sample two-window procedure, written the way the application's
// procedures are: a list over an in-memory queue that calls a form
// directly, scripted end to end.

#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"
#include "platform/windows/headless/test_driver.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::headless {
namespace {

// What the procedures share on their thread, like record buffers.
struct Thing {
  // Fixed-width texts bound to the form's name entry and category drop list. clip() gives the text
  // without its padding, which is how the name check and the new row read it.
  runtime::Text<20> name;
  runtime::Text<20> category;
  // Starts at 1, the spin box's low bound set in UpdateThing.
  std::int32_t rating = 1;
  // Bound as the memo of the Notes tab's text box.
  char notes[100] = {};
};

// Data the two procedures share on their one thread: the list's rows, the drop list's rows, the
// record the form edits, and the form's result.
struct SampleData {
  TableSource things;      // name, rating
  TableSource categories;  // name
  Thing record;
  std::vector<std::string> notes_stored;
  // UpdateThing's result: 1 when the form completed with a name, 2 otherwise.
  int call_response = 0;
};

const WindowDecl kBrowseDecl = {
    .label = "BROWSETHINGS$QUICKWINDOW",
    .caption = "Browse Things",
    .rect = {{}, {}, 200, 100},
    .controls =
        {
            {.field = 1,
             .kind = ControlKind::kList,
             .rect = {4, 4, 190, 72},
             .format = "80L|M~Name~@s20@20R~Rating~@N2@",
             .attrs = attr::Immediate},
            {.field = 2, .kind = ControlKind::kButton, .text = "&Insert", .rect = {4, 80, 40, 14}},
            {.field = 3, .kind = ControlKind::kButton, .text = "Cl&ose", .rect = {150, 80, 40, 14}},
        },
};

// Field 1 is a sheet with two tabs. Fields 3 to 6 sit on tab 2 and the text box sits on tab 7,
// while OK and Cancel sit outside the sheet.
const WindowDecl kFormDecl = {
    .label = "UPDATETHING$QUICKWINDOW",
    .caption = "Update Thing",
    .rect = {{}, {}, 220, 120},
    .controls =
        {
            {.field = 1, .kind = ControlKind::kSheet, .rect = {4, 4, 210, 96}},
            {.field = 2, .kind = ControlKind::kTab, .text = "General", .parent = 1},
            {.field = 3,
             .kind = ControlKind::kPrompt,
             .text = "&Name:",
             .rect = {10, 20},
             .parent = 2},
            {.field = 4,
             .kind = ControlKind::kEntry,
             .rect = {50, 20, 100, 12},
             .picture = "@s20",
             .parent = 2},
            {.field = 5,
             .kind = ControlKind::kDropList,
             .rect = {50, 36, 100, 12},
             .format = "80L(1)M~Category~L(0)@s20@?",
             .parent = 2,
             .drop = 5},
            {.field = 6,
             .kind = ControlKind::kSpinBox,
             .rect = {50, 52, 30, 12},
             .picture = "@N2",
             .parent = 2},
            {.field = 7, .kind = ControlKind::kTab, .text = "Notes", .parent = 1},
            {.field = 8, .kind = ControlKind::kTextBox, .rect = {10, 20, 190, 70}, .parent = 7},
            {.field = 9, .kind = ControlKind::kButton, .text = "&OK", .rect = {120, 104, 40, 14}},
            {.field = 10,
             .kind = ControlKind::kButton,
             .text = "Cancel",
             .rect = {170, 104, 40, 14}},
        },
};

void UpdateThing(SampleData& data) {
  // Starts at 2, so closing by Cancel or by any path other than Completed reports that nothing was
  // saved.
  int response = 2;
  WindowModel w(kFormDecl);
  // Each control is bound to its Thing field before Open, so the form edits data.record in place.
  w.SetUse(4, Use::Text(data.record.name));
  w.SetFrom(5, &data.categories);
  w.SetUse(5, Use::Text(data.record.category));
  w.SetUse(6, Use::Number(&data.record.rating));
  w.SetUse(8, Use::Memo(data.record.notes));
  w.Open();
  // The rating range of 1 to 10 is set once the window is open.
  w.Set(6, Prop::kRangeLow, 1);
  w.Set(6, Prop::kRangeHigh, 10);
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        // Selecting the prompt moves the focus to the entry after it, and the test expects focus
        // 4.
        w.Select(3);
        break;
      case event::Accepted:
        // OK calls Select with no field, which starts the completion pass that ends in Completed.
        if (w.Field() == 9) w.Select();
        if (w.Field() == 10) runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::Rejected:
        // A value the picture refuses arrives here: the form beeps, redisplays the variable's
        // unchanged value and returns the focus to that field.
        Beep();
        w.Display(w.Field());
        w.Select(w.Field());
        break;
      case event::Completed:
        // An empty name keeps the form open with the focus on the name entry. This message is the
        // first log entry the test checks.
        if (data.record.name.clip().empty()) {
          Message("A name is required.", "Information Required", Icon::kExclamation);
          w.Select(4);
          break;
        }
        response = 1;
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
  // Written after the loop ends, so the caller reads it once the form has closed.
  data.call_response = response;
}

void BrowseThings(SampleData& data) {
  WindowModel w(kBrowseDecl);
  w.SetFrom(1, &data.things);
  w.Open();
  w.SetAlertKey(1, 255, key::Insert);
  while (int e = w.Accept()) {
    switch (e) {
      // A right click on the list arrives as a new selection. Choosing the popup's first item,
      // Insert, posts Accepted for field 2, reusing the Insert button's path.
      case event::NewSelection:
        if (w.Field() == 1 && KeyCode() == key::RightButton) {
          const char* menu =
              data.things.rows.empty() ? "&Insert|~&Change|~&Delete" : "&Insert|&Change|&Delete";
          if (Popup(menu) == 1) runtime::Post(event::Accepted, 2, 0);
        }
        break;
      case event::AlertKey:
        // The Insert key on the list also takes the Insert button's path.
        if (KeyCode() == key::Insert) runtime::Post(event::Accepted, 2, 0);
        break;
      case event::Accepted:
        if (w.Field() == 2) {
          // The record is reset before each insert, so the form starts blank with rating 1.
          data.record = Thing{};
          // The form runs on this same thread and returns only when it closes, and the browse
          // window is blocked meanwhile.
          UpdateThing(data);
          if (data.call_response == 1) {
            // The rating goes in as "3" after two spins up from 1, and the list's @N2 picture
            // shows it as " 3".
            data.things.rows.push_back(
                {std::string(data.record.name.clip()), std::to_string(data.record.rating)});
            // Copies exactly 12 bytes of the memo. "line1\r\nline2", as stored from the test's
            // typing, is 12 bytes, because the text box keeps the newline as CR LF.
            data.notes_stored.push_back(std::string(data.record.notes, 12));
            w.Display(1);
            // Selection is 1-based, so the row count selects the row just added.
            w.Set(1, Prop::kSelected, static_cast<std::int64_t>(data.things.rows.size()));
          }
        }
        if (w.Field() == 3) runtime::Post(event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

TEST(SampleProcedureTest, ListCallsFormDirectlyEndToEnd) {
  SampleData data;
  data.categories.rows = {{"News"}, {"Tools"}};
  HeadlessDriver d;
  d.StartMain("BrowseThings", [&] { BrowseThings(data); });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow browse = d.Window("Browse Things");
  EXPECT_EQ(browse.Prop(1, Prop::kItems), 6);
  EXPECT_TRUE(browse.Cells(1).empty());

  // Insert opens the form; the list waits meanwhile.
  browse.Key(1, key::Insert);
  ASSERT_EQ(d.Settle(), "");
  DriverWindow form = d.Window("Update Thing");
  ASSERT_TRUE(form.exists());
  EXPECT_TRUE(browse.View().blocked);
  EXPECT_EQ(form.View().focus, 4);  // the prompt handed the focus on

  // OK without a name: the pass completes, the form says what is missing.
  d.AnswerMessage("A name is required", button::Ok);
  form.Click(9);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(form.View().focus == 4 && d.Window("Update Thing").exists());

  // A rating the picture refuses: Rejected, the variable keeps its value.
  form.Type(6, "x1");
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(d.beeps(), 1);
  EXPECT_EQ(form.Shown(6), " 1");

  // Fields 4 to 6 are edited without Accept, and OK's completion reads them.
  form.Type(4, "Widget", /*accept=*/false);
  // Row 2 of the categories is "Tools".
  form.Choose(5, 2);
  form.Spin(6, +1);
  form.Spin(6, +1);
  // Tab 2 of sheet 1 is the Notes tab, field 7, which shows the text box and hides the name entry.
  form.SelectTab(1, 2);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(form.Control(8).shown, true);
  EXPECT_EQ(form.Control(4).shown, false);
  form.Type(8, "line1\nline2", /*accept=*/false);
  form.Click(9);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_FALSE(d.Window("Update Thing").exists());
  EXPECT_FALSE(browse.View().blocked);
  EXPECT_EQ(browse.Cells(1), (std::vector<std::vector<std::string>>{{"Widget", " 3"}}));
  EXPECT_EQ(browse.Prop(1, Prop::kSelected), 1);
  d.WithBaton([&] {
    EXPECT_EQ(data.record.category.clip(), "Tools");
    ASSERT_EQ(data.notes_stored.size(), 1u);
    EXPECT_EQ(data.notes_stored[0], "line1\r\nline2");
  });

  // A right click offers the popup; Insert from it opens the form again,
  // and Cancel leaves the list as it was.
  d.AnswerPopup(1);
  // With the popup scripted to item 1, a right click on row 1 opens the form again through the
  // Insert path.
  browse.RightClickRow(1, 1);
  ASSERT_EQ(d.Settle(), "");
  ASSERT_TRUE(d.Window("Update Thing").exists());
  d.Window("Update Thing").Click(10);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(browse.Cells(1).size(), 1u);

  browse.Click(3);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_TRUE(OpenWindows().empty());
  const std::vector<ModalLogEntry> log = d.Log();
  // Only the name message and the popup were modal requests in this run.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].request.caption, "Information Required");
  EXPECT_EQ(log[0].request.icon, Icon::kExclamation);
  EXPECT_EQ(log[1].request.text, "&Insert|&Change|&Delete");
}

}  // namespace
}  // namespace windows::headless

namespace windows::headless {
namespace {

// A viewer's list over a whole queue: rows reach the backend as they are
// added, and a selection change does not send them again.
TEST(SampleProcedureTest, ListOverAWholeQueueSendsOnlyNewRows) {
  TableSource lines;
  HeadlessDriver d;
  d.StartMain("ReadMe", [&] {
    // Builds a single list over lines with no buttons. Each Accepted event appends a numbered line
    // and redisplays the list.
    WindowModel w(WindowDecl{.label = "READMEVIEW",
                             .caption = "Viewer",
                             .rect = {{}, {}, 200, 100},
                             .controls = {{.field = 1,
                                           .kind = ControlKind::kList,
                                           .rect = {0, 0, 200, 100},
                                           .format = "200L@s255@"}}});
    w.SetFrom(1, &lines);
    w.Open();
    while (int e = w.Accept()) {
      if (e == event::Accepted) {
        lines.rows.push_back({"line " + std::to_string(lines.rows.size() + 1)});
        w.Display(1);
      }
    }
  });
  ASSERT_EQ(d.Settle(), "");
  DriverWindow win = d.Window("Viewer");
  // Events are posted straight to the window's queue, with a settle after each so every line lands
  // before the next.
  for (int i = 0; i < 3; ++i) {
    PostToWindow(win.id(), event::Accepted, 1);
    ASSERT_EQ(d.Settle(), "");
  }
  // Records the rows version after three lines. Moving the selection with End must leave it
  // unchanged, which shows the rows were not sent again.
  const std::uint64_t version = win.Control(1).rows_version;
  win.Key(1, key::End);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(win.Prop(1, Prop::kSelected), 3);
  EXPECT_EQ(win.Control(1).rows_version, version);
  EXPECT_EQ(win.Cells(1),
            (std::vector<std::vector<std::string>>{{"line 1"}, {"line 2"}, {"line 3"}}));
  d.WithBaton([&] {
    // lines is read on the procedure's thread, so it is replaced only under the baton.
    lines.rows.clear();
    lines.rows.push_back({"fresh"});
  });
  PostToWindow(win.id(), event::Accepted, 1);
  ASSERT_EQ(d.Settle(), "");
  EXPECT_EQ(win.Cells(1), (std::vector<std::vector<std::string>>{{"fresh"}, {"line 2"}}));
}

}  // namespace
}  // namespace windows::headless

/*
 * Builds a sample program on the window model: a frame whose menu starts the browse window or
 * shows an About message, a browse list paged over a fixed in-memory table, and a form that edits
 * one thing held in local variables. Each window is a WindowModel made from a function-local
 * static WindowDecl, opened, then driven by a loop over Accept until it returns 0. Field numbers
 * in the declarations are the same numbers the loops pass to Get, Set, Select and compare with
 * Field(). The browse list never holds the whole table: only a window's worth of rows is copied
 * into a TableSource, and `top` remembers which row comes first.
 */
#include "platform/windows/qt/sample/sample_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::qt::sample {
namespace {

// A frame of the sample's own: the menu items exercise the standard
// actions and start the two children again.
constexpr int kThingsItem = -1;
constexpr int kAboutItem = -3;

// Built once on first call and returned by reference; only the items kThingsItem and kAboutItem
// lack a StandardAction, and those two are the fields SampleMain compares in its Accepted case.
const WindowDecl& FrameDecl() {
  static const WindowDecl decl = {
      .label = "SAMPLE$FRAME",
      .caption = "Window Sample",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 720, 196},
      .kind = WindowKind::kAppFrame,
      .resizable = true,
      .status_bar = true,
      .menu_bar =
          {
              {.field = -100,
               .text = "&File",
               .items =
                   {
                       {.field = kThingsItem, .text = "&Things", .msg = "Browse the things"},
                       {.separator = true},
                       {.field = -2,
                        .text = "E&xit",
                        .msg = "End the sample",
                        .action = StandardAction::kExit},
                   }},
              {.field = -102,
               .text = "&Window",
               .msg = "Arrange the windows",
               .items =
                   {
                       {.field = -17,
                        .text = "T&ile",
                        .msg = "Tile the windows",
                        .action = StandardAction::kTile},
                       {.field = -18,
                        .text = "&Cascade",
                        .msg = "Cascade the windows",
                        .action = StandardAction::kCascade},
                       {.field = -19,
                        .text = "&Arrange Icons",
                        .msg = "Line up the icons",
                        .action = StandardAction::kArrangeIcons},
                   }},
              {.field = -103,
               .text = "&Help",
               .msg = "About the sample",
               .items =
                   {
                       {.field = kAboutItem, .text = "&About", .msg = "About the sample"},
                   }},
          },
  };
  return decl;
}

// The list (field 1) sits on the sheet (field 2), whose five tabs 9 to 13 carry the list's column
// titles; button 3 starts hidden. BrowseThings handles field 1 as the list, 7 as Copy Address and
// 8 as Close.
const WindowDecl& BrowseDecl() {
  static const WindowDecl decl = {
      .label = "BROWSETHINGS$SAMPLE",
      .caption = "Browse Things",
      .font = {"MS Sans Serif", 8},
      .rect = {2, 2, 373, 154},
      .kind = WindowKind::kMdiChild,
      .resizable = true,
      .controls =
          {
              {.field = 1,
               .kind = ControlKind::kList,
               .rect = {8, 26, 357, 107},
               .format = "107L|M~Name~@S100@89L|M~Address~@S255@60L|M~Group~@S30@"
                         "25L|M~Rating~@N2@40L(2)|M~Tag~L(1)@s10@",
               .msg = "The things",
               .attrs = attr::Immediate},
              {.field = 2, .kind = ControlKind::kSheet, .rect = {4, 4, 365, 149}},
              {.field = 9, .kind = ControlKind::kTab, .text = "Name", .parent = 2},
              {.field = 10, .kind = ControlKind::kTab, .text = "Address", .parent = 2},
              {.field = 11, .kind = ControlKind::kTab, .text = "Group", .parent = 2},
              {.field = 12, .kind = ControlKind::kTab, .text = "Rating", .parent = 2},
              {.field = 13, .kind = ControlKind::kTab, .text = "Tag", .parent = 2},
              {.field = 3,
               .kind = ControlKind::kButton,
               .text = "Select Group",
               .rect = {7, 136, 67, 14},
               .tip = "Choose a group",
               .attrs = attr::Hidden},
              {.field = 4,
               .kind = ControlKind::kButton,
               .text = "&Insert",
               .rect = {119, 136, 41, 14},
               .tip = "Add a thing"},
              {.field = 5,
               .kind = ControlKind::kButton,
               .text = "&Change",
               .rect = {161, 136, 41, 14},
               .tip = "Change the thing"},
              {.field = 6,
               .kind = ControlKind::kButton,
               .text = "&Delete",
               .rect = {204, 136, 41, 14},
               .tip = "Remove the thing"},
              {.field = 7,
               .kind = ControlKind::kButton,
               .text = "Copy Address",
               .rect = {251, 136, 67, 14},
               .tip = "Copy the address to the clipboard"},
              {.field = 8,
               .kind = ControlKind::kButton,
               .text = "Cl&ose",
               .rect = {323, 136, 41, 14},
               .tip = "Close the window"},
          },
  };
  return decl;
}

// UpdateThing binds these fields: 3 address, 5 name, 7 group drop list, 9 rating spin box, 11 tag,
// 13 notes, 14 OK and 15 Cancel. Controls with parent 16 lie on the General tab; the notes prompt
// and text box lie on the Notes tab (17).
const WindowDecl& FormDecl() {
  static const WindowDecl decl = {
      .label = "UPDATETHING$SAMPLE",
      .caption = "Changing a Thing",
      .font = {"MS Sans Serif", 8},
      .rect = {382, 10, 317, 140},
      .kind = WindowKind::kMdiChild,
      .controls =
          {
              {.field = 1, .kind = ControlKind::kSheet, .rect = {5, 4, 307, 116}},
              {.field = 16, .kind = ControlKind::kTab, .text = "General", .parent = 1},
              {.field = 2,
               .kind = ControlKind::kPrompt,
               .text = "&Address:",
               .rect = {11, 26},
               .parent = 16},
              {.field = 3,
               .kind = ControlKind::kEntry,
               .rect = {55, 26, 248, 14},
               .picture = "@S255",
               .parent = 16},
              {.field = 4,
               .kind = ControlKind::kPrompt,
               .text = "&Name:",
               .rect = {11, 43},
               .parent = 16},
              {.field = 5,
               .kind = ControlKind::kEntry,
               .rect = {55, 43, 248, 14},
               .picture = "@S100",
               .parent = 16},
              {.field = 6,
               .kind = ControlKind::kPrompt,
               .text = "&Group:",
               .rect = {11, 60},
               .parent = 16},
              {.field = 7,
               .kind = ControlKind::kDropList,
               .rect = {55, 60, 135, 14},
               .format = "120L(1)M~Group~L(0)@s30@?",
               .parent = 16,
               .drop = 5},
              {.field = 8,
               .kind = ControlKind::kPrompt,
               .text = "&Rating:",
               .rect = {11, 78},
               .parent = 16},
              {.field = 9,
               .kind = ControlKind::kSpinBox,
               .rect = {56, 78, 43, 14},
               .picture = "@N2",
               .parent = 16},
              {.field = 10,
               .kind = ControlKind::kPrompt,
               .text = "&Tag:",
               .rect = {11, 94},
               .parent = 16},
              {.field = 11,
               .kind = ControlKind::kEntry,
               .rect = {56, 95, 43, 14},
               .picture = "@s10",
               .parent = 16},
              {.field = 17, .kind = ControlKind::kTab, .text = "Notes", .parent = 1},
              {.field = 12,
               .kind = ControlKind::kPrompt,
               .text = "Notes:",
               .rect = {9, 20},
               .parent = 17},
              {.field = 13,
               .kind = ControlKind::kTextBox,
               .rect = {41, 20, 267, 97},
               .msg = "Notes on the thing",
               .parent = 17},
              {.field = 14,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {218, 124, 45, 14},
               .attrs = attr::Default},
              {.field = 15,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {266, 124, 45, 14}},
          },
  };
  return decl;
}

// One table row; FillPage copies its five members, in this order, into the five cells of a list
// row.
struct Thing {
  const char* name;
  const char* address;
  const char* group;
  int rating;
  const char* tag;
};

// Twelve rows fixed at first use and only read afterwards, so size() stays the same through all of
// BrowseThings' scroll arithmetic.
const std::vector<Thing>& Things() {
  static const std::vector<Thing> rows = {
      {"Debian project", "https://www.debian.org/", "Software", 9, "debian"},
      {"Qt documentation", "https://doc.qt.io/", "Programming", 8, "qt"},
      {"C++ reference", "https://en.cppreference.com/", "Programming", 10, "cpp"},
      {"Weather forecast", "https://weather.example.org/", "News", 6, "weather"},
      {"Local library", "https://library.example.org/", "Reading", 7, "library"},
      {"Train timetable", "https://trains.example.org/", "Travel", 5, "trains"},
      {"Recipe collection", "https://recipes.example.org/", "Cooking", 8, "recipes"},
      {"Photo album", "https://photos.example.org/", "Personal", 4, "photos"},
      {"City map", "https://maps.example.org/", "Travel", 7, "maps"},
      {"Online dictionary", "https://words.example.org/", "Reading", 9, "words"},
      {"Bird watching club", "https://birds.example.org/", "Hobbies", 6, "birds"},
      {"Garden planner", "https://garden.example.org/", "Hobbies", 5, "garden"},
  };
  return rows;
}

// The page the list holds: rows `top` .. `top` + items - 1.
void FillPage(TableSource& page, std::size_t top, int items) {
  // Clearing first leaves no stale rows when the page is shorter. Example: 12 rows, top 10, items
  // 5 gives rows 10 and 11 only.
  page.rows.clear();
  const auto& all = Things();
  for (std::size_t i = top; i < all.size() && page.rows.size() < static_cast<std::size_t>(items);
       ++i) {
    const Thing& t = all[i];
    // The rating becomes text so every cell is a string.
    page.rows.push_back({t.name, t.address, t.group, std::to_string(t.rating), t.tag});
  }
}

// `page` is what the list reads, bound with SetFrom before Open; `top` is the index in Things() of
// the first row shown. The refill lambda rebuilds everything else from `top` and the list's
// current Items count.
void BrowseThings() {
  TableSource page;
  WindowModel w(BrowseDecl());
  w.SetFrom(1, &page);
  w.Open();
  std::size_t top = 0;
  auto refill = [&] {
    const int items = static_cast<int>(w.Get(1, Prop::kItems));
    // The highest useful top. Example: 12 rows and 5 items give 7, showing rows 7 to 11; with 12
    // or more items it is 0.
    const std::size_t last_top = Things().size() > static_cast<std::size_t>(items)
                                     ? Things().size() - static_cast<std::size_t>(items)
                                     : 0;
    top = std::min(top, last_top);
    FillPage(page, top, items);
    // The scroll bar is shown only when the table has more rows than the list can hold.
    w.Set(1, Prop::kVScroll, Things().size() > static_cast<std::size_t>(items));
    // Position as a percentage of last_top: top 3 with last_top 7 gives 300 / 7 = 42. The guard
    // avoids dividing by zero when everything fits.
    w.Set(1, Prop::kVScrollPos, last_top ? static_cast<int>(top * 100 / last_top) : 0);
    w.Display(1);
  };
  // The loop ends when Accept returns 0.
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        // Fills the first page, then makes its first row (Selected counts from 1) the selection
        // and selects the list.
        refill();
        w.Set(1, Prop::kSelected, 1);
        w.Select(1);
        break;
      case event::Sized:
        // A new size can change Items, so top is clamped again and the page rebuilt.
        refill();
        break;
      case event::ScrollDown:
      case event::PageDown: {
        const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
        // Within the page, ScrollDown only moves the selection; on the page's last row, or for
        // PageDown, the page moves instead and the selection number stays.
        if (e == event::ScrollDown && sel < static_cast<int>(page.rows.size())) {
          w.Set(1, Prop::kSelected, sel + 1);
        } else {
          // refill clamps the new top: with 12 rows and 5 items, PageDown from top 5 ends at 7,
          // not 10.
          top += e == event::PageDown ? static_cast<std::size_t>(w.Get(1, Prop::kItems)) : 1;
          refill();
        }
        break;
      }
      case event::ScrollUp:
      case event::PageUp: {
        const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
        // ScrollUp mirrors ScrollDown: it moves the selection unless it is already on row 1.
        if (e == event::ScrollUp && sel > 1) {
          w.Set(1, Prop::kSelected, sel - 1);
        } else {
          const std::size_t step =
              e == event::PageUp ? static_cast<std::size_t>(w.Get(1, Prop::kItems)) : 1;
          // Stops at 0 rather than letting the unsigned top wrap around.
          top = top > step ? top - step : 0;
          refill();
        }
        break;
      }
      case event::ScrollDrag: {
        const int items = static_cast<int>(w.Get(1, Prop::kItems));
        const std::size_t last_top = Things().size() > static_cast<std::size_t>(items)
                                         ? Things().size() - static_cast<std::size_t>(items)
                                         : 0;
        // Maps the thumb's percentage back to a row: position 50 with last_top 7 gives 350 / 100 =
        // 3.
        top = last_top * static_cast<std::size_t>(w.Get(1, Prop::kVScrollPos)) / 100;
        refill();
        break;
      }
      case event::Accepted:
        // Copy Address copies cell 1 (the address) of the selected row; Selected counts from 1,
        // hence sel - 1. The range check skips an empty page or no selection.
        if (w.Field() == 7) {
          const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
          if (sel >= 1 && sel <= static_cast<int>(page.rows.size())) {
            SetClipboard(page.rows[static_cast<std::size_t>(sel) - 1][1]);
          }
        }
        // Close posts a CloseWindow event instead of leaving the loop itself.
        if (w.Field() == 8) runtime::Post(event::CloseWindow, 0, 0);
        break;
      // Tab changes on the sheet pass without handling.
      case event::TabChanging:
        break;
      default:
        break;
    }
  }
}

// The edited values live in local variables; each entry is bound to its variable with SetUse
// before Open, and the group drop list also gets its choices through SetFrom.
void UpdateThing() {
  runtime::Text<255> address("https://doc.qt.io/");
  runtime::Text<100> name("Qt documentation");
  runtime::Text<30> group("Programming");
  std::int32_t rating = 8;
  runtime::Text<10> tag("qt");
  char notes[1000] = {};
  const std::string info = "Reference of the Qt classes.\r\nKept for the widgets.";
  // The buffer was zero-filled and the text is far shorter than 1000 chars, so the copy stays
  // null-terminated.
  std::copy(info.begin(), info.end(), notes);
  TableSource groups;
  // One row for each of the eight groups used in Things(), in alphabetical order.
  for (const char* c :
       {"Cooking", "Hobbies", "News", "Personal", "Programming", "Reading", "Software", "Travel"}) {
    groups.rows.push_back({c});
  }
  WindowModel w(FormDecl());
  w.SetUse(3, Use::Text(address));
  w.SetUse(5, Use::Text(name));
  w.SetFrom(7, &groups);
  w.SetUse(7, Use::Text(group));
  w.SetUse(9, Use::Number(&rating));
  w.SetUse(11, Use::Text(tag));
  w.SetUse(13, Use::Memo(notes));
  w.Open();
  // The rating spin box's range, 0 to 10, is set after Open.
  w.Set(9, Prop::kRangeLow, 0);
  w.Set(9, Prop::kRangeHigh, 10);
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        w.Select(2);
        break;
      case event::Accepted:
        // OK calls Select() with no field; the loop closes the form on Completed, and on Rejected
        // goes back to the field that Field() names.
        if (w.Field() == 14) w.Select();
        if (w.Field() == 15) runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::Completed:
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::Rejected:
        // A beep, a redisplay of the refused field, then the same field selected again so it can
        // be corrected.
        Beep();
        w.Display(w.Field());
        w.Select(w.Field());
        break;
      default:
        break;
    }
  }
}

}  // namespace

// The children are started from the frame's OpenWindow case, and each choice of the Things item
// starts another BrowseThings. The frame's own loop handles only its two menu fields.
void SampleMain() {
  WindowModel frame(FrameDecl());
  frame.Open();
  while (int e = frame.Accept()) {
    switch (e) {
      case event::OpenWindow:
        runtime::Start("BrowseThings", BrowseThings, 25000);
        runtime::Start("UpdateThing", UpdateThing, 25000);
        // Status section 1 reads Ready once both children have been started.
        frame.SetStatusText(1, "Ready");
        break;
      case event::Accepted:
        if (frame.Field() == kThingsItem) runtime::Start("BrowseThings", BrowseThings, 50000);
        // Message with Icon::kAsterisk, which ShowRequest turns into an information box.
        if (frame.Field() == kAboutItem) Message("Window sample", "About", Icon::kAsterisk);
        break;
      default:
        break;
    }
  }
}

}  // namespace windows::qt::sample

/*
 * Checks MapListInput against a table of inputs for an immediate list and a queue list, all with 5
 * rows, row 2 selected and 4 rows to a page. It then shows that alert inputs make no event when no
 * alert key is registered.
 */
#include "platform/windows/list_input.h"

#include <gtest/gtest.h>

#include "platform/windows/events.h"

namespace windows {
namespace {

using K = ListInput::Kind;

// One row of the table: a name, the input, the list's mode, and the event, key code, typed
// character and selected row the result must carry.
struct Case {
  const char* name;
  ListInput in;
  bool immediate;
  int event;
  int keycode;
  std::string keychar;
  int select_row;
};

TEST(ListInputTest, MappingTable) {
  // DoubleClick is registered like the three keys, so the double-click case raises AlertKey with
  // key::DoubleClick.
  const std::set<int> alerts = {key::Insert, key::Delete, key::CtrlEnter, key::DoubleClick};
  const Case cases[] = {
      {"up", {K::kKey, key::Up, "", 0}, true, event::ScrollUp, key::Up, "", 0},
      {"down", {K::kKey, key::Down, "", 0}, true, event::ScrollDown, key::Down, "", 0},
      {"pgup", {K::kKey, key::PgUp, "", 0}, true, event::PageUp, key::PgUp, "", 0},
      {"pgdn", {K::kKey, key::PgDn, "", 0}, true, event::PageDown, key::PgDn, "", 0},
      {"ctrl home", {K::kKey, key::CtrlHome, "", 0}, true, event::ScrollTop, key::CtrlHome, "", 0},
      {"ctrl end", {K::kKey, key::CtrlEnd, "", 0}, true, event::ScrollBottom, key::CtrlEnd, "", 0},
      {"wheel up", {K::kWheelUp, 0, "", 0}, true, event::ScrollUp, 0, "", 0},
      {"wheel down", {K::kWheelDown, 0, "", 0}, true, event::ScrollDown, 0, "", 0},
      {"click", {K::kClick, 0, "", 3}, true, event::NewSelection, key::LeftButton, "", 3},
      {"right click",
       {K::kRightClick, 0, "", 2},
       true,
       event::NewSelection,
       key::RightButton,
       "",
       2},
      {"click below rows", {K::kClick, 0, "", 9}, true, 0, 0, "", 0},
      {"right click below rows",
       {K::kRightClick, 0, "", 0},
       true,
       event::NewSelection,
       key::RightButton,
       "",
       0},
      {"double click", {K::kDoubleClick, 0, "", 1}, true, event::AlertKey, key::DoubleClick, "", 0},
      {"insert", {K::kKey, key::Insert, "", 0}, true, event::AlertKey, key::Insert, "", 0},
      {"delete", {K::kKey, key::Delete, "", 0}, true, event::AlertKey, key::Delete, "", 0},
      {"ctrl enter",
       {K::kKey, key::CtrlEnter, "", 0},
       true,
       event::AlertKey,
       key::CtrlEnter,
       "",
       0},
      {"letter", {K::kKey, 'G', "g", 0}, true, event::AlertKey, 'G', "g", 0},
      {"digit", {K::kKey, '7', "7", 0}, true, event::AlertKey, '7', "7", 0},
      {"two-byte letter", {K::kKey, 0, "\xC3\xA9", 0}, true, event::AlertKey, 0, "\xC3\xA9", 0},
      {"blank", {K::kKey, key::Space, " ", 0}, true, 0, 0, "", 0},
      {"ctrl letter", {K::kKey, key::CtrlBit | 'G', "g", 0}, true, 0, 0, "", 0},
      {"alt letter", {K::kKey, key::AltBit | 'G', "g", 0}, true, 0, 0, "", 0},
      // A list over a whole queue moves its own selection.
      {"queue down", {K::kKey, key::Down, "", 0}, false, event::NewSelection, key::Down, "", 3},
      {"queue pgdn", {K::kKey, key::PgDn, "", 0}, false, event::NewSelection, key::PgDn, "", 5},
      {"queue home", {K::kKey, key::Home, "", 0}, false, event::NewSelection, key::Home, "", 1},
      {"queue wheel", {K::kWheelUp, 0, "", 0}, false, event::NewSelection, 0, "", 1},
  };
  // "click below rows" clicks row 9 of 5 and makes nothing. "right click below rows" on row 0
  // still asks for the menu, with no row. "queue pgdn" aims at 2 + 4 = 6 and is clamped to 5.
  // "queue wheel" moves from 2 to 1 with keycode 0. The two-byte letter has keycode 0 yet raises
  // AlertKey because of its first byte.
  for (const Case& c : cases) {
    const ListInputResult r = MapListInput(c.in, c.immediate, alerts, 5, 2, 4);
    EXPECT_EQ(r.event, c.event) << c.name;
    EXPECT_EQ(r.keycode, c.keycode) << c.name;
    EXPECT_EQ(r.keychar, c.keychar) << c.name;
    EXPECT_EQ(r.select_row, c.select_row) << c.name;
  }
}

TEST(ListInputTest, UnregisteredAlertKeysMakeNoEvent) {
  // With an empty alert set, Insert, a double click and Ctrl+Enter all fall through with event 0
  // on an immediate list.
  for (ListInput in : {ListInput{K::kKey, key::Insert, "", 0}, ListInput{K::kDoubleClick, 0, "", 1},
                       ListInput{K::kKey, key::CtrlEnter, "", 0}}) {
    EXPECT_EQ(MapListInput(in, true, {}, 5, 1, 4).event, 0);
  }
}

}  // namespace
}  // namespace windows

#pragma once
// How raw input on a list becomes an event. An immediate list (one page of
// rows held by the procedure) turns every scroll into an event and leaves
// moving the selection to the procedure; a list over a whole queue scrolls
// and moves its selection by itself.

#include <set>
#include <string>

namespace windows {

struct ListInput {
  enum class Kind { kKey, kClick, kRightClick, kDoubleClick, kWheelUp, kWheelDown };
  Kind kind = Kind::kKey;
  int keycode = 0;        // kKey: code with modifier bits
  std::string character;  // kKey: the character typed (UTF-8), if any
  int row = 0;            // clicks: 1-based row
};

struct ListInputResult {
  int event = 0;        // 0: the input makes no event
  int keycode = 0;      // KEYCODE() for the event
  std::string keychar;  // KEYCHAR() for the event
  int select_row = 0;   // > 0: the list's selection becomes this row first
};

// `alert_keys`: the key codes registered as alert keys of the list.
// `rows` and `selected`: the rows the list holds and its selection (for a
// list that moves its own selection).
ListInputResult MapListInput(const ListInput& in, bool immediate, const std::set<int>& alert_keys,
                             int rows, int selected, int page_rows);

}  // namespace windows

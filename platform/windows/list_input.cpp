/*
 * Maps one raw list input to at most one event, plus a key code, a typed character and a row to
 * select. Clicks select the clicked row in both modes. A double click, Insert, Delete and
 * Ctrl+Enter raise an alert only when registered. For other keys and the wheel, an immediate list
 * gets a scroll or alert event and keeps its selection. A queue list gets NewSelection with its
 * target row clamped to 1..rows.
 */
#include "platform/windows/list_input.h"

#include <algorithm>

#include "platform/windows/events.h"

namespace windows {
namespace {

bool Printable(const ListInput& in) {
  // A key held with Ctrl or Alt never counts as typed text, whatever character came with it.
  if (in.keycode & (key::CtrlBit | key::AltBit)) return false;
  if (in.character.empty() || in.character == " ") return false;
  // A first byte of at least 0x21 excludes control characters and space but admits the lead byte
  // of a multi-byte UTF-8 character, whose keycode may be 0.
  return static_cast<unsigned char>(in.character.front()) >= 0x21;
}

}  // namespace

ListInputResult MapListInput(const ListInput& in, bool immediate, const std::set<int>& alert_keys,
                             int rows, int selected, int page_rows) {
  ListInputResult r;
  // An unregistered code leaves r empty, so the input makes no event.
  auto alert = [&](int code) {
    if (alert_keys.count(code)) {
      r.event = event::AlertKey;
      r.keycode = code;
    }
  };
  switch (in.kind) {
    case ListInput::Kind::kClick:
    case ListInput::Kind::kRightClick:
      if (in.row < 1 || in.row > rows) {
        // Below the rows (or on an empty list) a right click still asks
        // for the popup menu; the selection stays.
        if (in.kind == ListInput::Kind::kRightClick) {
          r.event = event::NewSelection;
          r.keycode = key::RightButton;
        }
        return r;
      }
      r.select_row = in.row;
      r.event = event::NewSelection;
      r.keycode = in.kind == ListInput::Kind::kClick ? key::LeftButton : key::RightButton;
      return r;
    case ListInput::Kind::kDoubleClick:
      alert(key::DoubleClick);
      return r;
    case ListInput::Kind::kWheelUp:
    case ListInput::Kind::kWheelDown: {
      const bool up = in.kind == ListInput::Kind::kWheelUp;
      if (immediate) {
        r.event = up ? event::ScrollUp : event::ScrollDown;
      } else if (rows > 0) {
        // One row per wheel step: selection 2 with wheel up gives row 1, and at row 1 it stays at
        // 1.
        r.select_row = std::clamp(selected + (up ? -1 : 1), 1, rows);
        r.event = event::NewSelection;
      }
      return r;
    }
    case ListInput::Kind::kKey:
      break;
  }
  const int code = in.keycode;
  if (code == key::Insert || code == key::Delete || code == key::CtrlEnter) {
    alert(code);
    return r;
  }
  if (immediate) {
    switch (code) {
      case key::Up:
        r.event = event::ScrollUp;
        break;
      case key::Down:
        r.event = event::ScrollDown;
        break;
      case key::PgUp:
        r.event = event::PageUp;
        break;
      case key::PgDn:
        r.event = event::PageDown;
        break;
      case key::CtrlHome:
        r.event = event::ScrollTop;
        break;
      case key::CtrlEnd:
        r.event = event::ScrollBottom;
        break;
      default:
        if (Printable(in)) {
          r.event = event::AlertKey;
          r.keychar = in.character;
        } else if (alert_keys.count(code)) {
          r.event = event::AlertKey;
        }
        break;
    }
    // keycode is set only together with an event, so an unhandled key reports 0 in every field.
    if (r.event) r.keycode = code;
    return r;
  }
  // A list over a whole queue moves its own selection.
  if (rows == 0) return r;
  // A page of 0 or less counts as 1, so PgUp and PgDn still move.
  const int page = std::max(page_rows, 1);
  int target = 0;
  switch (code) {
    case key::Up:
      target = selected - 1;
      break;
    case key::Down:
      target = selected + 1;
      break;
    case key::PgUp:
      target = selected - page;
      break;
    case key::PgDn:
      target = selected + page;
      break;
    case key::Home:
    case key::CtrlHome:
      target = 1;
      break;
    case key::End:
    case key::CtrlEnd:
      target = rows;
      break;
    default:
      // Typed characters in a queue list raise nothing unless their code is a registered alert
      // key.
      alert(code);
      return r;
  }
  // With 5 rows, row 2 selected and a page of 4, PgDn aims at 6 and lands on 5, and PgUp aims at
  // -2 and lands on 1.
  r.select_row = std::clamp(target, 1, rows);
  r.event = event::NewSelection;
  r.keycode = code;
  return r;
}

}  // namespace windows

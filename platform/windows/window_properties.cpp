// The window model's property table: what Get, GetText, Set and SetText
// read and change for each property of a window or control.

#include "platform/windows/window_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/shared_list_format.h"
#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows {

using internal::Here;
using internal::TheBackend;
using internal::TheRegistry;

namespace {

// Whether a control already has `v` for a property that only the program
// changes (its place, size, showing, enabling, default), so that setting it
// again leaves both the model and the screen as they are. What the user
// changes on the screen (selection, thumb, values) is not among them.
bool HoldsAlready(const ControlModel& c, Prop prop, std::int64_t value) {
  // Value is narrowed to int before comparing. Width and height compare against max(v, 0) because
  // Set stores negatives as 0, so setting width -5 on a control of width 0 counts as already held.
  const int v = static_cast<int>(value);
  switch (prop) {
    case Prop::kXPos:
      return c.geometry.x == v;
    case Prop::kYPos:
      return c.geometry.y == v;
    case Prop::kWidth:
      return c.geometry.width == std::max(v, 0);
    case Prop::kHeight:
      return c.geometry.height == std::max(v, 0);
    case Prop::kDisable:
      return c.disabled == (value != 0);
    case Prop::kHide:
      return c.hidden == (value != 0);
    case Prop::kDefault:
      return c.is_default == (value != 0);
    // Every other property counts as not held, so Set applies it and marks the control dirty.
    default:
      return false;
  }
}

}  // namespace

// Field 0 reads the window itself and any other field a control. An unknown property of the window
// reads as 0.
std::int64_t WindowModel::Get(int field, Prop prop) const {
  if (field == 0) {
    switch (prop) {
      case Prop::kXPos:
        return geometry_.x;
      case Prop::kYPos:
        return geometry_.y;
      case Prop::kWidth:
        return geometry_.width;
      case Prop::kHeight:
        return geometry_.height;
      // The two window states read as 1 or 0 from state_, so at most one of kMaximize and kIconize
      // is 1.
      case Prop::kMaximize:
        return state_ == WindowState::kMaximized;
      case Prop::kIconize:
        return state_ == WindowState::kIconized;
      case Prop::kResize:
        return resizable_;
      case Prop::kAcceptAll:
        return accept_all_;
      case Prop::kTimer:
        return timer_;
      case Prop::kCursor:
        return static_cast<int>(cursor_);
      default:
        return 0;
    }
  }
  // A field that names no control reads as 0 for every property.
  const ControlModel* c = Find(field);
  if (!c) return 0;
  switch (prop) {
    case Prop::kDisable:
      return c->disabled;
    case Prop::kHide:
      return c->hidden;
    case Prop::kXPos:
      return c->geometry.x;
    case Prop::kYPos:
      return c->geometry.y;
    case Prop::kWidth:
      return c->geometry.width;
    case Prop::kHeight:
      return c->geometry.height;
    case Prop::kItems:
      // A list reports the rows it shows and a drop control its drop count. Any other kind reports
      // 0.
      return c->IsList() ? c->ItemsShown() : (c->IsDrop() ? c->drop : 0);
    case Prop::kSelected:
      return c->selected;
    case Prop::kVScroll:
      return c->vscroll;
    case Prop::kVScrollPos:
      return c->thumb;
    case Prop::kHScroll:
      return c->hscroll;
    case Prop::kDefault:
      return c->is_default;
    case Prop::kRangeLow:
      return c->RangeLow();
    case Prop::kRangeHigh:
      return c->RangeHigh();
    case Prop::kColor:
      return c->color;
    case Prop::kFillColor:
      return c->fill_color;
    case Prop::kCursor:
      return static_cast<int>(c->cursor);
    case Prop::kProgress:
      return c->progress;
    case Prop::kChecked:
      // A check control keeps its state as the screen text, so it reads 1 only when that text is
      // exactly "1". Other kinds read the checked member.
      return c->decl.kind == ControlKind::kCheck ? c->screen == "1" : c->checked;
    case Prop::kDrop:
      return c->drop;
    case Prop::kImageWidth:
      return c->image_width;
    case Prop::kImageHeight:
      return c->image_height;
    default:
      // Properties with no numeric member are parsed from their text in base 10. Text that does
      // not start with a number reads as 0.
      return std::strtoll(GetText(field, prop).c_str(), nullptr, 10);
  }
}

// For the window only kText is text; every other property is its number in decimal.
std::string WindowModel::GetText(int field, Prop prop) const {
  if (field == 0) {
    if (prop == Prop::kText) return caption_;
    return std::to_string(Get(0, prop));
  }
  const ControlModel* c = Find(field);
  if (!c) return {};
  switch (prop) {
    case Prop::kText:
      return c->text;
    case Prop::kFormat:
      // A parsed format writes itself back out; without one, the format text from the declaration
      // is returned.
      return c->format ? c->format->Write() : c->decl.format;
    case Prop::kMsg:
      return c->msg;
    case Prop::kTip:
      return c->tip;
    case Prop::kScreenText:
      return c->screen;
    case Prop::kPicture:
      return c->picture ? c->picture->token() : std::string();
    default:
      return std::to_string(Get(field, prop));
  }
}

// Geometry is clamped before being copied to restored_. Restored_ is updated only in the normal
// state, so a maximized or iconized window keeps the geometry it returns to.
void WindowModel::SetPosition(const Geometry& g) {
  runtime::AssertBatonHeld();
  geometry_ = g;
  placed_ = true;
  ClampSize(&geometry_);
  if (state_ == WindowState::kNormal) restored_ = geometry_;
  MarkWindow();
  Flush();
}

// Window properties change a member, mark the window and flush. A control property is skipped when
// HoldsAlready says it is unchanged; otherwise it changes the control, marks it dirty and flushes.
// Properties Set does not handle go through SetText as decimal text.
void WindowModel::Set(int field, Prop prop, std::int64_t value) {
  runtime::AssertBatonHeld();
  const int v = static_cast<int>(value);
  if (field == 0) {
    switch (prop) {
      case Prop::kXPos:
        geometry_.x = v;
        placed_ = true;
        break;
      case Prop::kYPos:
        geometry_.y = v;
        placed_ = true;
        break;
      case Prop::kWidth:
        geometry_.width = v;
        break;
      case Prop::kHeight:
        geometry_.height = v;
        break;
      case Prop::kMaximize:
      // A nonzero value enters the target state. Zero leaves a state only if the window is in that
      // state, so Set(kIconize, 0) on a maximized window keeps it maximized.
      case Prop::kIconize: {
        const WindowState target =
            prop == Prop::kMaximize ? WindowState::kMaximized : WindowState::kIconized;
        if (value) {
          state_ = target;
        } else if (state_ == target) {
          // Leaving the state shows the restored geometry at once, without
          // a round trip through the backend.
          state_ = WindowState::kNormal;
          geometry_ = restored_;
        }
        break;
      }
      case Prop::kResize:
        resizable_ = value != 0;
        break;
      case Prop::kAcceptAll:
        accept_all_ = value != 0;
        if (accept_all_) accept_pos_ = std::numeric_limits<int>::min();
        break;
      case Prop::kTimer:
        // A negative timer becomes 0. The next tick is counted from now in hundredths: a timer of
        // 50 at clock 1000 gives 1050.
        timer_ = std::max(v, 0);
        next_timer_ = runtime::CurrentClock().MonotonicHundredths() + timer_;
        break;
      case Prop::kCursor:
        // Cursor values outside 0..2 are clamped, so 7 becomes 2 and -1 becomes 0.
        cursor_ = static_cast<Cursor>(std::clamp(v, 0, 2));
        break;
      default:
        // Other properties of the window are ignored, and nothing is marked or flushed.
        return;
    }
    // A moved or resized window is clamped and, in the normal state, becomes the geometry that
    // leaving maximize or iconize returns to.
    if (prop == Prop::kXPos || prop == Prop::kYPos || prop == Prop::kWidth ||
        prop == Prop::kHeight) {
      ClampSize(&geometry_);
      if (state_ == WindowState::kNormal) restored_ = geometry_;
    }
    MarkWindow();
    // A wait cursor tells that work goes on: it shows at once, also while
    // the rest of a redisplay is held.
    if (prop == Prop::kCursor) FlushWindowNow();
    Flush();
    return;
  }
  ControlModel* c = Find(field);
  if (!c) return;
  if (HoldsAlready(*c, prop, value)) {
    // The backend has it: nothing of this control to send again.
    Flush();
    return;
  }
  switch (prop) {
    case Prop::kDisable:
      c->disabled = value != 0;
      break;
    case Prop::kHide:
      // The controls within this field are marked before the flag flips.
      if (c->hidden != (value != 0)) MarkControlsWithin(field);
      c->hidden = value != 0;
      break;
    case Prop::kXPos:
      c->geometry.x = v;
      break;
    case Prop::kYPos:
      c->geometry.y = v;
      break;
    case Prop::kWidth:
      c->geometry.width = std::max(v, 0);
      break;
    case Prop::kHeight:
      c->geometry.height = std::max(v, 0);
      break;
    case Prop::kSelected: {
      // On a sheet, selecting switches the shown tab instead of changing the selected member.
      if (c->decl.kind == ControlKind::kSheet) {
        SwitchTab(*c, v);
        break;
      }
      // A list that is not immediate clamps to the rows already sent; other controls clamp to the
      // rows held. With 3 rows, 5 becomes 3 and -1 becomes 0.
      const int rows = c->IsList() && !c->immediate() ? static_cast<int>(c->sent_count)
                                                      : static_cast<int>(c->rows.size());
      c->selected = std::clamp(v, 0, rows);
      break;
    }
    case Prop::kVScroll:
      c->vscroll = value != 0;
      break;
    case Prop::kVScrollPos:
      // The thumb and progress are kept as 0..100, so 150 is stored as 100.
      c->thumb = std::clamp(v, 0, 100);
      break;
    case Prop::kHScroll:
      c->hscroll = value != 0;
      break;
    case Prop::kDefault:
      c->is_default = value != 0;
      break;
    case Prop::kRangeLow:
      c->range_low = v;
      break;
    case Prop::kRangeHigh:
      c->range_high = v;
      break;
    case Prop::kColor:
      c->color = v;
      break;
    case Prop::kFillColor:
      c->fill_color = v;
      break;
    case Prop::kCursor:
      c->cursor = static_cast<Cursor>(std::clamp(v, 0, 2));
      break;
    case Prop::kProgress:
      c->progress = std::clamp(v, 0, 100);
      break;
    case Prop::kChecked:
      if (c->decl.kind == ControlKind::kCheck) {
        // This is the screen text that Get reads back for a check control.
        c->screen = value ? "1" : "0";
      } else {
        c->checked = value != 0;
      }
      break;
    case Prop::kDrop:
      c->drop = std::max(v, 0);
      break;
    case Prop::kImageWidth:
      c->image_width = std::max(v, 0);
      break;
    case Prop::kImageHeight:
      c->image_height = std::max(v, 0);
      break;
    default:
      // SetText marks the control and flushes on its own, so this returns before the shared
      // dirty-and-flush steps.
      SetText(field, prop, std::to_string(value));
      return;
  }
  // Any change made above is sent by this one flush.
  c->dirty = true;
  Flush();
}

// A window's kText sets the caption; its other properties are parsed and passed to Set. Control
// text properties change a member, then mark the control dirty and flush. A format or picture that
// fails to parse returns with nothing changed or flushed.
void WindowModel::SetText(int field, Prop prop, std::string_view value) {
  runtime::AssertBatonHeld();
  if (field == 0) {
    if (prop == Prop::kText) {
      caption_ = std::string(value);
      MarkWindow();
      Flush();
    } else {
      // The text is parsed as a base-10 number; text that is not a number sets 0.
      Set(0, prop, std::strtoll(std::string(value).c_str(), nullptr, 10));
    }
    return;
  }
  ControlModel* c = Find(field);
  if (!c) return;
  switch (prop) {
    case Prop::kText:
      c->text = std::string(value);
      break;
    case Prop::kFormat: {
      // A format that does not parse (a damaged settings entry) leaves the
      // current one.
      std::shared_ptr<const ListFormat> f = SharedListFormat(value);
      if (!f) return;
      c->format = std::move(f);
      // Resetting shown_from_version and, for a control with a source, its rows and sent count
      // makes RefreshRows rebuild every row under the new format.
      c->shown_from_version = 0;
      if (c->from) {
        // Rows dropped here are gone from the backend too, even when the
        // source now has none to show.
        if (c->immediate() && !c->rows.empty()) ++c->rows_version;
        c->rows = SharedRows();
        c->sent_count = 0;
        RefreshRows(*c);
      }
      break;
    }
    case Prop::kMsg:
      c->msg = std::string(value);
      break;
    case Prop::kTip:
      c->tip = std::string(value);
      break;
    case Prop::kPicture: {
      std::optional<runtime::Picture> p = runtime::Picture::Read(value);
      // A picture that does not read leaves the current one. A control bound to a variable shows
      // it again at once.
      if (!p) return;
      c->picture = p;
      if (c->use.bound()) ShowFromVariable(*c);
      break;
    }
    case Prop::kScreenText:
      // Screen text cannot be set this way; the call returns without marking or flushing.
      return;
    default:
      // Other properties are parsed as base-10 numbers for Set, which marks and flushes on its
      // own.
      Set(field, prop, std::strtoll(std::string(value).c_str(), nullptr, 10));
      return;
  }
  c->dirty = true;
  Flush();
}

}  // namespace windows

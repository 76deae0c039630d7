// ACCEPT: the event loop of a window, one event per call.
//
//  1. the previous event's default action, unless its handler cycled;
//  2. show every control whose variable changed since it was last shown;
//  3. the next step of an accept-all pass;
//  4. otherwise wait on the window's queue with the baton released;
//  5. apply raw input to the model and set KEYCODE() and KEYCHAR();
//  6. return one event with its field.

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/list_input.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows {

using internal::TheRegistry;

namespace {

// Returns the id of the first open window of kind kAppFrame, in the order OpenWindows() gives, or
// `fallback` when none is open; so Exit and the arrange actions fall back to this window itself
// when the program has no frame.
WindowId FrameWindow(WindowId fallback) {
  for (const OpenWindowInfo& w : OpenWindows()) {
    if (w.kind == WindowKind::kAppFrame) return w.id;
  }
  return fallback;
}

}  // namespace

// Returns one event code per call, or 0 when the window is closed, closes during the call or
// cannot wait; the event and field it returns are kept in event_ and field_ so that the next call
// can run their default action first.
int WindowModel::Accept() {
  runtime::AssertBatonHeld();
  if (!open_) return 0;
  if (has_event_) {
    has_event_ = false;
    // cycled_ is read before it is cleared, so a handler that cycled skips only this one default
    // action; a default action that closes the window makes this call return 0.
    const bool go_on = !cycled_;
    cycled_ = false;
    if (go_on && !RunDefaultAction()) return 0;
  }
  cycled_ = false;
  RefreshChanged();
  // What the last handler held for the event it posted goes with that
  // event's changes when that event comes next; anything else sends it.
  bool put_off = EndHoldToNextEvent();
  // When nothing is put off, the changes shown by RefreshChanged go out now; when they are put
  // off, they stay held until the posted event comes or until one of the later branches flushes
  // them.
  if (!put_off) Flush();
  for (;;) {
    // Follow-ups come before the queue, one per call, oldest first: the NewSelection after a tab
    // switch and the default button pressed after Enter in an entry.
    if (!followups_.empty()) {
      const Ev ev = followups_.front();
      followups_.pop_front();
      return Deliver(ev);
    }
    if (accept_all_) {
      if (std::optional<Ev> ev = NextAcceptAllStep()) {
        Flush();
        return Deliver(*ev);
      }
    }
    std::optional<internal::QueueItem> item;
    {
      // The registry mutex is held only to pop one item; ApplyRaw and Flush run after it is let
      // go.
      std::lock_guard lock(TheRegistry().mu);
      if (inbox_ != nullptr && !inbox_->items.empty()) {
        item = std::move(inbox_->items.front());
        inbox_->items.pop_front();
      }
    }
    if (item) {
      // A posted event returns without a Flush and leaves put_off as it is, so changes held for
      // that event go out with it.
      if (item->posted) return Deliver(Ev{item->event, item->field});
      // Raw input ends the hold, because its changes are flushed with whatever was held.
      put_off = false;
      std::optional<Ev> ev = ApplyRaw(item->raw);
      Flush();
      if (ev) return Deliver(*ev);
      // Input that yields no event (typing, deactivation, a column width) goes back round for the
      // next item without returning.
      continue;
    }
    if (put_off) {
      // Nothing of its own came next: the window never waits with
      // changes unsent.
      put_off = false;
      Flush();
    }
    // timer_ is a period in the clock's hundredths: with timer_ 50 and now 1000, a Timer is
    // delivered and next_timer_ becomes 1050. Late ticks do not pile up, because the next one is
    // counted from now and not from the missed deadline.
    if (timer_ > 0) {
      // At most one Timer is ever pending: it is due, or it is not.
      const std::int64_t now = runtime::CurrentClock().MonotonicHundredths();
      if (now >= next_timer_) {
        next_timer_ = now + timer_;
        return Deliver(Ev{event::Timer, 0});
      }
    }
    // Without a runtime or on a thread the runtime did not start, there is nothing to wait under,
    // so the call returns 0.
    if (!runtime::Runtime::Current() || !runtime::CurrentThread()) return 0;
    std::optional<std::int64_t> deadline;
    // With a timer, the wait ends by next_timer_ at the latest, and the loop then finds the Timer
    // due.
    if (timer_ > 0) deadline = next_timer_;
    if (runtime::Wait(WaitReason(), deadline) == runtime::WaitResult::kClosing) {
      // The program ends and this window did not close in time.
      Close();
      return 0;
    }
  }
}

// The reason is built again only when the event, the field or the caption differs from when it was
// last built; otherwise the cached string is returned.
const std::string& WindowModel::WaitReason() {
  // Made again only when what it names changed: a window mostly waits
  // after the same event as the last time.
  if (wait_reason_.empty() || reason_event_ != event_ || reason_field_ != field_ ||
      reason_caption_ != caption_) {
    reason_event_ = event_;
    reason_field_ = field_;
    reason_caption_ = caption_;
    wait_reason_ = "the next event of " + decl_->label + " \"" + caption_ + "\" (last event " +
                   (event_ ? LastEventText() : std::string("none")) + ")";
  }
  return wait_reason_;
}

// The inbox, when present, is told of every event delivered, posted or raw.
int WindowModel::Deliver(Ev ev) {
  event_ = ev.event;
  field_ = ev.field;
  has_event_ = true;
  if (inbox_ != nullptr) inbox_->NoteEvent(event_, field_);
  return event_;
}

// Returns whether the window is still open after the action; Accept turns false into 0.
bool WindowModel::RunDefaultAction() {
  switch (event_) {
    case event::CloseWindow:
      Close();
      return false;
    case event::TabChanging:
      // The switch is made only when a kTab input set pending_tab_, and pending_tab_ is cleared
      // whether it happens or not.
      if (ControlModel* sheet = Find(field_); sheet && pending_tab_) {
        SwitchTab(*sheet, pending_tab_);
        followups_.push_back(Ev{event::NewSelection, field_});
      }
      pending_tab_ = 0;
      break;
    case event::Accepted: {
      ControlModel* c = Find(field_);
      if (!c || c->decl.kind != ControlKind::kMenuItem) break;
      switch (c->action) {
        case StandardAction::kExit:
          // Exit posts CloseWindow to the frame (or to this window) instead of closing, so that
          // window's own handler sees the close as an event.
          PostToWindow(FrameWindow(id_), event::CloseWindow, 0);
          break;
        case StandardAction::kTile:
        case StandardAction::kCascade:
        case StandardAction::kArrangeIcons:
          internal::TheBackend().DoStandardAction(FrameWindow(id_), c->action);
          break;
        case StandardAction::kPrintSetup:
          PrintSetup();
          break;
        case StandardAction::kNone:
          break;
      }
      break;
    }
    default:
      break;
  }
  return open_;
}

// Resumes after accept_pos_ in the key order of controls_. A Rejected result ends the pass at that
// control; running off the end ends it with Completed and field 0.
std::optional<WindowModel::Ev> WindowModel::NextAcceptAllStep() {
  for (auto it = controls_.upper_bound(accept_pos_); it != controls_.end(); ++it) {
    ControlModel& c = it->second;
    // Disabled and hidden controls are skipped; those on a tab not shown
    // are accepted like the others.
    if (!c.AcceptedInPass() || c.disabled || c.hidden) continue;
    accept_pos_ = it->first;
    const Ev ev = AcceptControl(c);
    if (ev.event == event::Rejected) accept_all_ = false;
    return ev;
  }
  accept_all_ = false;
  return Ev{event::Completed, 0};
}

// The first control in InOrder() that is marked default, enabled, effectively shown and a button
// or tool button.
ControlModel* WindowModel::UsableDefaultButton() {
  for (ControlModel* c : InOrder()) {
    if (c->is_default && !c->disabled && EffectivelyShown(*c) &&
        (c->decl.kind == ControlKind::kButton || c->decl.kind == ControlKind::kToolButton)) {
      return c;
    }
  }
  return nullptr;
}

// A focused button accepts itself; an entry, drop combo or text box gives nothing here, since its
// Enter arrives as kAccept; any other control, or none, falls to the default button.
std::optional<WindowModel::Ev> WindowModel::EnterPressed(ControlModel* c) {
  if (c != nullptr) {
    switch (c->decl.kind) {
      case ControlKind::kButton:
      case ControlKind::kToolButton:
        return Ev{event::Accepted, c->decl.field};
      case ControlKind::kEntry:
      case ControlKind::kDropCombo:
      case ControlKind::kTextBox:
        return std::nullopt;
      default:
        break;
    }
  }
  if (ControlModel* button = UsableDefaultButton()) return Ev{event::Accepted, button->decl.field};
  return std::nullopt;
}

// TakeScreen stores the screen text into the variable; on failure the control is marked dirty so
// the next refresh redraws it.
WindowModel::Ev WindowModel::AcceptControl(ControlModel& c) {
  if (TakeScreen(c)) return Ev{event::Accepted, c.decl.field};
  // The variable keeps its value; the screen keeps what was refused.
  c.dirty = true;
  return Ev{event::Rejected, c.decl.field};
}

std::optional<WindowModel::Ev> WindowModel::ApplyRaw(const RawInput& in) {
  using K = RawInput::Kind;
  // c is null for field 0 or an unknown field; usable also requires the control to be enabled and
  // effectively shown.
  ControlModel* c = in.field ? Find(in.field) : nullptr;
  const bool usable = c && !c->disabled && EffectivelyShown(*c);
  // Sets KEYCODE() and KEYCHAR() in the thread's state before passing the event through.
  auto keyed = [&](Ev ev, int code, std::string ch = {}) -> std::optional<Ev> {
    here_->keycode = code;
    here_->keychar = std::move(ch);
    return ev;
  };
  // The control's own alert codes count only when it is usable; the window's alert keys count for
  // any field.
  auto alert = [&](int code) -> std::optional<Ev> {
    if (c && usable && c->AlertCodes().count(code))
      return keyed(Ev{event::AlertKey, in.field}, code);
    for (const auto& [slot, k] : window_alert_keys_) {
      if (k == code) return keyed(Ev{event::AlertKey, in.field}, code);
    }
    return std::nullopt;
  };

  switch (in.kind) {
    case K::kClick: {
      // Button 2 is the right button and any other value the left one; only a left click goes on
      // to the control once no alert key has taken it.
      const int code = in.button == 2 ? key::RightButton : key::LeftButton;
      if (std::optional<Ev> ev = alert(code)) return ev;
      if (!usable || code != key::LeftButton) return std::nullopt;
      switch (c->decl.kind) {
        case ControlKind::kButton:
        case ControlKind::kToolButton:
          return keyed(Ev{event::Accepted, in.field}, code);
        case ControlKind::kCheck:
          // A check box toggles between "1" and "0" and is accepted at once.
          c->screen = c->screen == "1" ? "0" : "1";
          c->user_changed = true;
          c->dirty = true;
          return keyed(AcceptControl(*c), code);
        case ControlKind::kRadio: {
          ControlModel* option = Find(c->decl.parent);
          if (!option || option->disabled) return std::nullopt;
          const std::vector<int> radios = RadiosOf(option->decl.field);
          // The option's selection is the clicked radio's place among RadiosOf, counted from 1,
          // and its screen text is that radio's text without its mnemonic.
          option->selected =
              static_cast<int>(std::find(radios.begin(), radios.end(), in.field) - radios.begin()) +
              1;
          option->screen = WithoutMnemonic(c->text);
          option->user_changed = true;
          option->dirty = true;
          return keyed(AcceptControl(*option), code);
        }
        case ControlKind::kTab: {
          // A tab click becomes a kTab input on its sheet, with the tab's place counted from 1, so
          // both kinds of input pass through the same checks below.
          const int sheet = SheetOfTab(in.field);
          const std::vector<int> tabs = TabsOf(sheet);
          RawInput t;
          t.kind = K::kTab;
          t.field = sheet;
          t.row =
              static_cast<int>(std::find(tabs.begin(), tabs.end(), in.field) - tabs.begin()) + 1;
          return ApplyRaw(t);
        }
        default:
          return std::nullopt;
      }
    }
    case K::kAccept: {
      if (!usable) return std::nullopt;
      const Ev ev = AcceptControl(*c);
      // Enter in an entry accepts it, then presses the default button.
      if (in.presses_default && ev.event == event::Accepted) {
        if (ControlModel* button = UsableDefaultButton(); button && button != c) {
          followups_.push_back(Ev{event::Accepted, button->decl.field});
        }
      }
      return keyed(ev, in.keycode);
    }
    case K::kType:
      if (!usable) return std::nullopt;
      c->screen = in.text;
      // user_changed stays true once set; a kType input never clears it.
      c->user_changed = c->user_changed || in.changed;
      return std::nullopt;
    case K::kFocus:
      if (!usable || !c->TakesFocus()) return std::nullopt;
      // The program has moved the focus since (a window's first focus, given
      // as it opened, against the control the toolkit focused first).
      if (in.focus_version != 0 && in.focus_version != focus_version_) return std::nullopt;
      focus_ = in.field;
      MarkWindow();
      return keyed(Ev{event::Selected, in.field}, 0);
    case K::kChoose: {
      if (!usable) return std::nullopt;
      if (c->decl.kind == ControlKind::kOption) {
        const std::vector<int> radios = RadiosOf(in.field);
        // Rows count from 1; a row outside 1..count is ignored and nothing changes.
        if (in.row < 1 || in.row > static_cast<int>(radios.size())) return std::nullopt;
        c->selected = in.row;
        c->screen = WithoutMnemonic(Find(radios[in.row - 1])->text);
      } else if (c->IsDrop()) {
        if (in.row < 1 || in.row > static_cast<int>(c->row_values.size())) return std::nullopt;
        c->selected = in.row;
        c->screen = c->row_values[in.row - 1];
      } else {
        return std::nullopt;
      }
      c->user_changed = true;
      c->dirty = true;
      return keyed(AcceptControl(*c), 0);
    }
    case K::kKey: {
      // A list takes keys through ApplyListInput; when that gives no event, Enter may still press
      // the default button further down.
      if (c && usable && c->IsList()) {
        if (std::optional<Ev> ev = ApplyListInput(*c, in)) return ev;
      } else if (std::optional<Ev> ev = alert(in.keycode)) {
        here_->keychar = in.character;
        return ev;
      }
      if (in.keycode != key::Enter) return std::nullopt;
      if (std::optional<Ev> ev = EnterPressed(usable ? c : nullptr)) return keyed(*ev, key::Enter);
      return std::nullopt;
    }
    case K::kListClick:
    case K::kListRightClick:
    case K::kListDoubleClick:
    case K::kWheelUp:
    case K::kWheelDown:
      if (!usable || !c->IsList()) return std::nullopt;
      return ApplyListInput(*c, in);
    case K::kThumb:
      if (!usable || !c->IsList()) return std::nullopt;
      // The thumb position is kept within 0..100, so a value of 130 is stored as 100.
      c->thumb = std::clamp(in.value, 0, 100);
      c->dirty = true;
      return keyed(Ev{event::ScrollDrag, in.field}, 0);
    case K::kSpin: {
      if (!usable || c->decl.kind != ControlKind::kSpinBox) return std::nullopt;
      // The current value comes from parsing the screen with the picture; with no picture, or a
      // failed parse, it starts from RangeLow. With the range 1..10 and a screen of "10", an up
      // step stays at 10.
      std::int64_t now = c->RangeLow();
      if (c->picture) {
        if (std::optional<std::int64_t> n = c->picture->ParseNumber(c->screen)) now = *n;
      }
      const std::int64_t next =
          std::clamp<std::int64_t>(now + (in.value < 0 ? -1 : 1), c->RangeLow(), c->RangeHigh());
      c->screen = c->picture ? c->picture->Format(next) : std::to_string(next);
      c->user_changed = true;
      c->dirty = true;
      if (!TakeScreen(*c)) return keyed(Ev{event::Rejected, in.field}, 0);
      return keyed(Ev{event::NewSelection, in.field}, 0);
    }
    case K::kTab: {
      if (!usable || c->decl.kind != ControlKind::kSheet) return std::nullopt;
      const int count = static_cast<int>(TabsOf(in.field).size());
      // Choosing the tab already shown is ignored; the switch itself waits for the default action
      // after TabChanging, which a cycling handler skips.
      if (in.row < 1 || in.row > count || in.row == c->selected) return std::nullopt;
      pending_tab_ = in.row;
      return keyed(Ev{event::TabChanging, in.field}, 0);
    }
    case K::kColumnWidth:
      if (c && c->format && in.row >= 1) {
        // The format may be shared with other lists: this one changes a
        // copy of its own.
        auto own = std::make_shared<ListFormat>(*c->format);
        // row names the column counted from 1; a negative width is stored as 0.
        own->SetWidth(static_cast<std::size_t>(in.row - 1), std::max(in.value, 0));
        c->format = std::move(own);
      }
      return std::nullopt;
    case K::kGeometry: {
      bool sized = false;
      ApplyGeometry(in, &sized);
      if (!sized) return std::nullopt;
      return keyed(Ev{event::Sized, 0}, 0);
    }
    case K::kActivate:
      if (active_) return std::nullopt;
      active_ = true;
      return keyed(Ev{event::GainFocus, 0}, 0);
    case K::kDeactivate:
      active_ = false;
      return std::nullopt;
    case K::kCloseBox:
      return keyed(Ev{event::CloseWindow, 0}, 0);
    case K::kMenu:
      if (!c || c->disabled || c->decl.kind != ControlKind::kMenuItem) return std::nullopt;
      return keyed(Ev{event::Accepted, in.field}, 0);
  }
  return std::nullopt;
}

std::optional<WindowModel::Ev> WindowModel::ApplyListInput(ControlModel& c, const RawInput& in) {
  using K = RawInput::Kind;
  ListInput li;
  switch (in.kind) {
    case K::kListClick:
      li.kind = ListInput::Kind::kClick;
      break;
    case K::kListRightClick:
      li.kind = ListInput::Kind::kRightClick;
      break;
    case K::kListDoubleClick:
      li.kind = ListInput::Kind::kDoubleClick;
      break;
    case K::kWheelUp:
      li.kind = ListInput::Kind::kWheelUp;
      break;
    case K::kWheelDown:
      li.kind = ListInput::Kind::kWheelDown;
      break;
    default:
      li.kind = ListInput::Kind::kKey;
      break;
  }
  const bool on_row = li.kind == ListInput::Kind::kClick ||
                      li.kind == ListInput::Kind::kRightClick ||
                      li.kind == ListInput::Kind::kDoubleClick;
  // A click made on rows that have since been replaced names another row.
  if (on_row && in.rows_version != c.rows_version) return std::nullopt;
  li.keycode = in.keycode;
  li.character = in.character;
  li.row = in.row;
  // An immediate list counts the rows it holds; any other list counts only the rows sent to the
  // screen.
  const int rows = c.immediate() ? static_cast<int>(c.rows.size()) : static_cast<int>(c.sent_count);
  const ListInputResult r =
      MapListInput(li, c.immediate(), c.AlertCodes(), rows, c.selected, c.ItemsShown());
  if (r.select_row) {
    c.selected = r.select_row;
    c.dirty = true;
  }
  if (!r.event) return std::nullopt;
  here_->keycode = r.keycode;
  here_->keychar = r.keychar;
  return Ev{r.event, c.decl.field};
}

void WindowModel::ApplyGeometry(const RawInput& in, bool* sized) {
  *sized = false;
  // A placement coming from the toolkit is ignored once the window has been placed.
  if (in.placing && placed_) return;  // the program has placed it since
  const WindowState next = in.state.value_or(state_);
  const Geometry before = geometry_;
  if (in.geometry) {
    Geometry g = *in.geometry;
    ClampSize(&g);
    // In the normal state the new geometry also becomes the restored one; leaving another state
    // with no geometry goes back to restored_.
    if (next == WindowState::kNormal) {
      geometry_ = g;
      restored_ = g;
      placed_ = true;
    } else if (next == WindowState::kMaximized) {
      geometry_ = g;  // the restored geometry stays for SaveWindowPosition
    }
  } else if (next == WindowState::kNormal && state_ != WindowState::kNormal) {
    geometry_ = restored_;
  }
  *sized = next != state_ || geometry_.width != before.width || geometry_.height != before.height;
  state_ = next;
  MarkWindow();
}

}  // namespace windows

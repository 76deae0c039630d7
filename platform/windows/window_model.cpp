// The window model's declarations, opening and closing, what the backend is
// sent, and its operations. The event loop is in accept_loop.cpp, the value
// rule in value_rule.cpp and the properties in window_properties.cpp.

#include "platform/windows/window_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/picture_size.h"
#include "platform/windows/shared_list_format.h"
#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows {

using internal::Here;
using internal::TheBackend;
using internal::TheRegistry;

namespace {

Geometry FromRect(const Rect& r) {
  return Geometry{r.x.value_or(0), r.y.value_or(0), r.width, r.height};
}

}  // namespace

WindowModel::WindowModel(WindowDecl decl) : own_decl_(std::move(decl)), decl_(&*own_decl_) {
  Declare();
}

WindowModel::WindowModel(const WindowDecl* kept) : decl_(kept) { Declare(); }

void WindowModel::Declare() {
  caption_ = decl_->caption;
  geometry_ = FromRect(decl_->rect);
  ClampSize(&geometry_);
  restored_ = geometry_;
  placed_ = decl_->rect.x.has_value() || decl_->rect.y.has_value();
  resizable_ = decl_->resizable;
  timer_ = decl_->timer;
  status_.assign(std::max<std::size_t>(decl_->status_zones.size(), decl_->status_bar ? 1 : 0), "");
  for (const ControlDecl& c : decl_->controls) AddControl(c);
  AddMenu(decl_->menu_bar);
}

WindowModel::~WindowModel() { Close(); }

void WindowModel::AddControl(const ControlDecl& d) {
  // Made in its place in the map (a field declared twice: the later one).
  auto [at, made] = controls_.try_emplace(d.field);
  in_order_stale_ = true;  // a new control, or one unbound again
  if (!made) at->second = ControlModel();
  ControlModel& c = at->second;
  // The declaration's texts, picture and format live on as the model's own
  // fields only (a format that does not parse as its text): a copy in
  // `decl` would never be read.
  c.decl.field = d.field;
  c.decl.kind = d.kind;
  c.decl.rect = d.rect;
  c.decl.attrs = d.attrs;
  c.decl.parent = d.parent;
  c.decl.drop = d.drop;
  c.decl.icon = d.icon;
  c.decl.in_toolbar = d.in_toolbar;
  c.text = d.text;
  c.geometry = FromRect(d.rect);
  c.hidden = d.attrs & attr::Hidden;
  c.disabled = d.attrs & attr::Disabled;
  c.is_default = d.attrs & attr::Default;
  if (!d.picture.empty()) c.picture = runtime::Picture::Read(d.picture);
  if (!d.format.empty()) {
    c.format = SharedListFormat(d.format);
    if (!c.format) c.decl.format = d.format;  // what a format that does not parse reads as
  }
  c.msg = d.msg;
  c.tip = d.tip;
  c.drop = d.drop;
  if (d.kind == ControlKind::kSheet) c.selected = 1;
  if (d.kind == ControlKind::kImage && (d.rect.width == 0 || d.rect.height == 0)) {
    // An image without a size of its own takes its picture's.
    if (const std::optional<PictureSize> natural = MeasurePicture(d.text)) {
      if (d.rect.width == 0) c.geometry.width = natural->width;
      if (d.rect.height == 0) c.geometry.height = natural->height;
    }
  }
  if (d.kind == ControlKind::kTab) {
    // A new tab of a sheet that had none becomes its current one.
    if (ControlModel* sheet = Find(d.parent); sheet && sheet->selected == 0) sheet->selected = 1;
  }
}

void WindowModel::AddMenu(const std::vector<MenuDecl>& menus) {
  for (const MenuDecl& m : menus) {
    if (m.field != 0 && !m.separator) {
      ControlModel c;
      c.decl.field = m.field;
      c.decl.kind = m.items.empty() ? ControlKind::kMenuItem : ControlKind::kMenu;
      c.decl.text = m.text;
      c.decl.msg = m.msg;
      c.text = m.text;
      c.msg = m.msg;
      c.checked = m.checked;
      c.action = m.action;
      controls_[m.field] = std::move(c);
      in_order_stale_ = true;
    }
    AddMenu(m.items);
  }
}

ControlModel* WindowModel::Find(int field) {
  auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : &it->second;
}

const ControlModel* WindowModel::Find(int field) const {
  auto it = controls_.find(field);
  return it == controls_.end() ? nullptr : &it->second;
}

const ControlModel* WindowModel::control(int field) const { return Find(field); }

const std::vector<ControlModel*>& WindowModel::InOrder() {
  if (in_order_stale_) {
    in_order_.clear();
    bound_.clear();
    for (auto& [field, c] : controls_) {
      in_order_.push_back(&c);
      if (c.use.bound()) bound_.push_back(&c);
    }
    in_order_stale_ = false;
  }
  return in_order_;
}

void WindowModel::ClampSize(Geometry* g) const {
  const int min_w = std::max(decl_->min_width, kSmallestWindowSide);
  const int min_h = std::max(decl_->min_height, kSmallestWindowSide);
  g->width = std::max(g->width, min_w);
  g->height = std::max(g->height, min_h);
}

// ---------------------------------------------------------------------------
// Opening and closing

void WindowModel::Open() {
  if (open_) return;
  runtime::AssertBatonHeld();
  internal::ThreadWindows& here = Here();
  here_ = &here;
  thread_ = internal::ThreadNumber();
  WindowModel* below = here.stack.empty() ? nullptr : here.stack.back();
  {
    internal::Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    id_ = r.next_window++;
    internal::Inbox& box = r.windows.try_emplace(id_).first->second;
    inbox_ = &box;
    box.thread = thread_;
    box.model = this;
    box.takes_input = here.modal_depth == 0;
    box.label = decl_->label;
    box.caption = caption_;
    box.kind = decl_->kind;
    internal::QueueItem first;
    first.posted = true;
    first.event = event::OpenWindow;
    box.items.push_back(first);
  }
  open_ = true;
  here.stack.push_back(this);
  if (below) below->SetBlocked(true);
  blocked_ = here.modal_depth > 0;
  next_timer_ = runtime::CurrentClock().MonotonicHundredths() + timer_;
  for (auto& [field, c] : controls_) {
    if (c.from) RefreshRows(c);
    if (c.use.bound()) ShowFromVariable(c);
  }
  std::vector<ControlView> views;
  views.reserve(controls_.size());
  for (auto& [field, c] : controls_) {
    c.sent_rows_version.reset();  // a new backend window holds no rows yet
    views.push_back(ViewOf(c));
    c.dirty = false;
    c.pending_append.clear();
    ForgetSentRows(c);
  }
  window_dirty_ = false;
  TheBackend().OpenWindow(id_, thread_, *decl_, View(), std::move(views));
  internal::RegisterTop(this);
}

void WindowModel::Close() {
  if (!open_) return;
  open_ = false;
  accept_all_ = false;
  EndHoldToNextEvent();  // a window opened again sends as it changes
  internal::ThreadWindows& here = *here_;
  {
    internal::Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    r.windows.erase(id_);
    inbox_ = nullptr;
  }
  const bool was_top = !here.stack.empty() && here.stack.back() == this;
  here.stack.erase(std::remove(here.stack.begin(), here.stack.end(), this), here.stack.end());
  // The window below takes input again before the backend hears of the
  // close, so that the activation the close brings reaches it.
  if (was_top) {
    if (!here.stack.empty()) {
      WindowModel* top = here.stack.back();
      top->SetBlocked(here.modal_depth > 0);
      top->Flush();
      internal::RegisterTop(top);
    } else {
      internal::RegisterTop(nullptr);
    }
  }
  TheBackend().CloseWindow(id_);
}

void WindowModel::SetBlocked(bool blocked) {
  if (!open_) return;
  {
    internal::Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    auto it = r.windows.find(id_);
    if (it != r.windows.end()) {
      it->second.takes_input = !blocked;
      it->second.top = here_ && !here_->stack.empty() && here_->stack.back() == this;
    }
  }
  // A window that takes no input is not the active one; it gains the focus
  // again when the backend activates it afterwards.
  if (blocked) active_ = false;
  if (blocked_ != blocked) {
    blocked_ = blocked;
    // The user may have moved or resized the window while it was blocked.
    // Take that now, before the flush below, or the backend would be sent
    // the old geometry and put the window back where it was.
    if (!blocked) TakeQueuedGeometry();
    MarkWindow();
    FlushNow();
  }
}

void WindowModel::TakeQueuedGeometry() {
  std::vector<RawInput> moves;
  {
    internal::Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    auto it = r.windows.find(id_);
    if (it == r.windows.end()) return;
    std::deque<internal::QueueItem>& items = it->second.items;
    for (auto item = items.begin(); item != items.end();) {
      if (!item->posted && item->raw.kind == RawInput::Kind::kGeometry) {
        moves.push_back(std::move(item->raw));
        item = items.erase(item);
      } else {
        ++item;
      }
    }
  }
  bool sized = false;
  for (const RawInput& in : moves) {
    bool changed = false;
    ApplyGeometry(in, &changed);
    sized = sized || changed;
  }
  if (sized) followups_.push_back(Ev{event::Sized, 0});
}

// ---------------------------------------------------------------------------
// What the backend is sent

bool WindowModel::EffectivelyShown(const ControlModel& c) const {
  const ControlModel* at = &c;
  for (int depth = 0; depth < 16 && at; ++depth) {
    if (at->hidden) return false;
    if (at->decl.kind == ControlKind::kTab) {
      const ControlModel* sheet = Find(at->decl.parent);
      if (sheet) {
        // The tab's place among its sheet's tabs, which go in field order.
        int index = 0;
        for (const auto& [field, other] : controls_) {
          if (other.decl.kind == ControlKind::kTab && other.decl.parent == sheet->decl.field) {
            ++index;
          }
          if (field == at->decl.field) break;
        }
        if (index != sheet->selected) return false;
      }
    }
    at = at->decl.parent ? Find(at->decl.parent) : nullptr;
  }
  return true;
}

SharedRows WindowModel::RowsToSend(ControlModel& c) {
  if (c.IsList() && !c.immediate()) {
    // A list over a whole queue hands its rows over; it keeps only their
    // count and the last one.
    return std::exchange(c.rows, SharedRows());
  }
  // The rows made are shared as they are; the model makes the next ones
  // elsewhere.
  return c.rows;
}

ControlView WindowModel::ViewOf(ControlModel& c) {
  ControlView v;
  v.field = c.decl.field;
  v.kind = c.decl.kind;
  v.parent = c.decl.parent;
  v.text = c.text;
  v.icon = c.decl.icon;
  v.screen = c.screen;
  v.max_bytes = c.use.capacity();
  if (c.picture && c.picture->kind() == runtime::Picture::Kind::kString) {
    v.max_bytes = v.max_bytes ? std::min<std::size_t>(v.max_bytes, c.picture->size())
                              : static_cast<std::size_t>(c.picture->size());
  }
  v.hidden = c.hidden;
  v.shown = EffectivelyShown(c);
  v.disabled = c.disabled;
  v.is_default = c.is_default;
  v.checked = c.decl.kind == ControlKind::kCheck ? c.screen == "1" : c.checked;
  v.geometry = c.geometry;
  if (c.format) v.format = c.format->Write();
  const bool rows_held = c.immediate() && c.sent_rows_version == c.rows_version;
  if (!c.rows.empty() && (!c.IsList() || c.rows_resend || (c.immediate() && !rows_held))) {
    v.rows = RowsToSend(c);
  }
  v.rows_version = c.rows_version;
  v.selected = c.selected;
  v.items = c.IsList() ? c.ItemsShown() : 0;
  v.vscroll = c.vscroll;
  v.hscroll = c.hscroll;
  v.image_width = c.image_width;
  v.image_height = c.image_height;
  v.thumb = c.thumb;
  v.progress = c.progress;
  v.range_low = c.RangeLow();
  v.range_high = c.RangeHigh();
  v.color = c.color;
  v.fill_color = c.fill_color;
  v.cursor = c.cursor;
  v.msg = c.msg;
  v.tip = c.tip;
  v.drop = c.drop;
  return v;
}

WindowView WindowModel::View() const {
  WindowView v;
  v.caption = caption_;
  v.geometry = geometry_;
  v.placed = placed_;
  v.state = state_;
  v.blocked = blocked_;
  v.cursor = cursor_;
  v.status_texts = status_;
  v.focus = focus_;
  v.focus_version = focus_version_;
  return v;
}

void WindowModel::Flush() {
  if (held_updates_ == 0) FlushNow();
}

void WindowModel::HoldUntilNextEvent() {
  if (held_to_next_event_) return;
  held_to_next_event_ = true;
  ++held_updates_;
}

bool WindowModel::EndHoldToNextEvent() {
  if (!held_to_next_event_) return false;
  held_to_next_event_ = false;
  --held_updates_;
  return true;
}

void WindowModel::FlushWindowNow() {
  if (!open_ || !window_dirty_) return;
  window_dirty_ = false;
  TheBackend().UpdateWindow(id_, View());
  internal::Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  auto it = r.windows.find(id_);
  if (it != r.windows.end()) it->second.caption = caption_;
}

void WindowModel::FlushNow() {
  if (!open_) return;
  FlushWindowNow();
  // Nothing marked anywhere since the last look found every control sent:
  // an event mostly flushes several times with nothing new.
  const std::uint64_t tally = DirtyMark::Tally();
  if (tally == flushed_tally_) return;
  // The backend is looked up (under the registry's lock) only for a flush
  // that has something to send.
  Backend* backend = nullptr;
  for (ControlModel* at : InOrder()) {
    ControlModel& c = *at;
    if (!c.pending_append.empty()) {
      if (backend == nullptr) backend = &TheBackend();
      backend->AppendRows(id_, c.decl.field, std::move(c.pending_append));
      c.pending_append.clear();
    }
    if (c.dirty) {
      c.dirty = false;
      if (backend == nullptr) backend = &TheBackend();
      backend->UpdateControl(id_, ViewOf(c));
      ForgetSentRows(c);
    }
  }
  // A mark made while sending is counted after `tally`: the next flush
  // looks again.
  flushed_tally_ = tally;
}

void WindowModel::ForgetSentRows(ControlModel& c) {
  // An immediate list: the backend keeps these rows until their version
  // changes.
  if (c.IsList() && c.immediate()) c.sent_rows_version = c.rows_version;
  // A list over a whole queue: the backend keeps the rows; the model keeps
  // only their count and the last one.
  if (c.IsList() && !c.immediate() && c.rows_resend) {
    c.rows_resend = false;
    c.rows = SharedRows();
  }
}

// ---------------------------------------------------------------------------
// Operations

void WindowModel::Display(int field) {
  runtime::AssertBatonHeld();
  auto show = [&](ControlModel& c) {
    if (c.from) RefreshRows(c);
    if (c.use.bound()) ShowFromVariable(c);
    // A control with neither a variable nor rows has nothing new to show:
    // each change of its properties reached the backend as it was made.
    if (c.from || c.use.bound()) c.dirty = true;
  };
  if (field == 0) {
    for (ControlModel* c : InOrder()) show(*c);
  } else if (ControlModel* c = Find(field)) {
    show(*c);
  }
  Flush();
}

void WindowModel::MarkControlsWithin(int field) {
  for (auto& [f, c] : controls_) {
    const ControlModel* at = &c;
    for (int depth = 0; depth < 16 && at != nullptr && at->decl.parent != 0; ++depth) {
      if (at->decl.parent == field) {
        c.dirty = true;
        break;
      }
      at = Find(at->decl.parent);
    }
  }
}

std::vector<int> WindowModel::TabsOf(int sheet) const {
  std::vector<int> tabs;
  for (const auto& [field, c] : controls_) {
    if (c.decl.kind == ControlKind::kTab && c.decl.parent == sheet) tabs.push_back(field);
  }
  return tabs;
}

std::vector<int> WindowModel::RadiosOf(int option) const {
  std::vector<int> radios;
  for (const auto& [field, c] : controls_) {
    if (c.decl.kind == ControlKind::kRadio && c.decl.parent == option) radios.push_back(field);
  }
  return radios;
}

int WindowModel::SheetOfTab(int tab) const {
  const ControlModel* c = Find(tab);
  return c && c->decl.kind == ControlKind::kTab ? c->decl.parent : 0;
}

void WindowModel::SwitchTab(ControlModel& sheet, int tab) {
  const int count = static_cast<int>(TabsOf(sheet.decl.field).size());
  if (tab < 1 || tab > count || tab == sheet.selected) return;
  sheet.selected = tab;
  // Every control's "shown" may change with the tab.
  for (auto& [field, c] : controls_) c.dirty = true;
}

void WindowModel::Select(int field) {
  runtime::AssertBatonHeld();
  if (field == 0) {
    accept_all_ = true;
    accept_pos_ = std::numeric_limits<int>::min();
    return;
  }
  accept_all_ = false;
  ControlModel* c = Find(field);
  if (!c) return;
  if (c->decl.kind == ControlKind::kTab) {
    BringTabForward(*c);
    Flush();
    return;
  }
  if (c->decl.kind == ControlKind::kPrompt) {
    // A prompt hands the focus to the next control that takes it.
    auto it = controls_.upper_bound(field);
    while (it != controls_.end() && !it->second.TakesFocus()) ++it;
    if (it == controls_.end()) return;
    field = it->first;
  }
  // The focus goes where the user can see it: every tab the control lies
  // on comes to the front of its sheet.
  for (ControlModel* up = Find(Find(field)->decl.parent); up != nullptr;
       up = Find(up->decl.parent)) {
    if (up->decl.kind == ControlKind::kTab) BringTabForward(*up);
  }
  focus_ = field;
  ++focus_version_;
  MarkWindow();
  Flush();
}

void WindowModel::BringTabForward(const ControlModel& tab) {
  if (ControlModel* sheet = Find(tab.decl.parent)) {
    const std::vector<int> tabs = TabsOf(sheet->decl.field);
    SwitchTab(
        *sheet,
        static_cast<int>(std::find(tabs.begin(), tabs.end(), tab.decl.field) - tabs.begin()) + 1);
  }
}

void WindowModel::Hide(int field) { Set(field, Prop::kHide, 1); }
void WindowModel::Unhide(int field) { Set(field, Prop::kHide, 0); }
void WindowModel::Enable(int field) { Set(field, Prop::kDisable, 0); }
void WindowModel::Disable(int field) { Set(field, Prop::kDisable, 1); }

void WindowModel::Change(int field, std::string_view value) {
  ControlModel* c = Find(field);
  if (!c) return;
  if (c->use.bound()) {
    c->use.Set(value);
    ShowFromVariable(*c);
  } else {
    c->screen = std::string(value);
    c->dirty = true;
  }
  Flush();
}

int WindowModel::Choice(int field) const {
  const ControlModel* c = Find(field);
  return c ? c->selected : 0;
}

void WindowModel::SetAlertKey(int field, int slot, int keycode) {
  auto set = [&](std::map<int, int>& keys) {
    if (keycode == 0) {
      keys.erase(slot);
    } else {
      keys[slot] = keycode;
    }
  };
  if (field == 0) {
    set(window_alert_keys_);
    return;
  }
  ControlModel* c = Find(field);
  if (!c) return;
  if (keycode != 0 && c->alert_keys.emplace(slot, keycode).second) {
    // A slot of its own: its code joins the others (a list registers its
    // keys one by one as it opens).
    c->alert_codes.insert(keycode);
    return;
  }
  set(c->alert_keys);
  c->alert_codes.clear();
  for (const auto& [s, code] : c->alert_keys) c->alert_codes.insert(code);
}

int WindowModel::AlertKey(int field, int slot) const {
  const std::map<int, int>* keys = &window_alert_keys_;
  if (field != 0) {
    const ControlModel* c = Find(field);
    if (!c) return 0;
    keys = &c->alert_keys;
  }
  auto it = keys->find(slot);
  return it == keys->end() ? 0 : it->second;
}

void WindowModel::SetStatusText(int zone, std::string_view text) {
  if (zone < 1) return;
  if (status_.size() < static_cast<std::size_t>(zone)) status_.resize(zone);
  status_[zone - 1] = std::string(text);
  MarkWindow();
  Flush();
}

std::string WindowModel::StatusText(int zone) const {
  if (zone < 1 || static_cast<std::size_t>(zone) > status_.size()) return {};
  return status_[zone - 1];
}

void WindowModel::CreateControl(const ControlDecl& decl) {
  if (Find(decl.field)) RemoveControl(decl.field);
  AddControl(decl);
  MarkControlsWithin(decl.field);
  Flush();
}

void WindowModel::RemoveControl(int field) {
  if (!controls_.erase(field)) return;
  in_order_stale_ = true;
  if (focus_ == field) focus_ = 0;
  if (open_) TheBackend().RemoveControl(id_, field);
}

std::string WindowModel::LastEventText() const {
  if (!event_) return {};
  return event::Name(event_) + " " + std::to_string(field_);
}

}  // namespace windows

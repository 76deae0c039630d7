// The window model's declarations, operations and properties. The event
// loop is in accept_loop.cpp.

#include "platform/windows/window_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/window_registry.h"

namespace windows {

using internal::Here;
using internal::TheBackend;
using internal::TheRegistry;

namespace {

Geometry FromRect(const Rect& r) {
  return Geometry{r.x.value_or(0), r.y.value_or(0), r.width, r.height};
}

// A radio's value: its text without the "&" marks ("&&" stays one "&").
std::string WithoutMnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

WindowModel::WindowModel(WindowDecl decl) : decl_(std::move(decl)) {
  caption_ = decl_.caption;
  geometry_ = FromRect(decl_.rect);
  ClampSize(&geometry_);
  restored_ = geometry_;
  resizable_ = decl_.resizable;
  timer_ = decl_.timer;
  status_.assign(std::max<std::size_t>(decl_.status_zones.size(), decl_.status_bar ? 1 : 0), "");
  for (const ControlDecl& c : decl_.controls) AddControl(c);
  AddMenu(decl_.menu_bar);
}

WindowModel::~WindowModel() { Close(); }

void WindowModel::AddControl(const ControlDecl& d) {
  ControlModel c;
  c.decl = d;
  c.text = d.text;
  c.geometry = FromRect(d.rect);
  c.hidden = d.attrs & attr::Hidden;
  c.disabled = d.attrs & attr::Disabled;
  c.is_default = d.attrs & attr::Default;
  if (!d.picture.empty()) c.picture = runtime::Picture::Read(d.picture);
  if (!d.format.empty()) c.format = ListFormat::Parse(d.format);
  c.msg = d.msg;
  c.tip = d.tip;
  c.drop = d.drop;
  if (d.kind == ControlKind::kSheet) c.selected = 1;
  controls_[d.field] = std::move(c);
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

void WindowModel::ClampSize(Geometry* g) const {
  const int min_w = std::max(decl_.min_width, kSmallestWindowSide);
  const int min_h = std::max(decl_.min_height, kSmallestWindowSide);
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
    internal::Inbox box;
    box.thread = thread_;
    box.model = this;
    box.takes_input = here.modal_depth == 0;
    box.label = decl_.label;
    box.caption = caption_;
    box.kind = decl_.kind;
    internal::QueueItem first;
    first.posted = true;
    first.event = event::OpenWindow;
    box.items.push_back(first);
    r.windows.emplace(id_, std::move(box));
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
  for (auto& [field, c] : controls_) {
    views.push_back(ViewOf(c));
    c.dirty = false;
    c.pending_append.clear();
    ForgetSentRows(c);
  }
  window_dirty_ = false;
  TheBackend().OpenWindow(id_, thread_, decl_, View(), views);
  internal::RegisterTop(this);
}

void WindowModel::Close() {
  if (!open_) return;
  open_ = false;
  accept_all_ = false;
  internal::ThreadWindows& here = *here_;
  {
    internal::Registry& r = TheRegistry();
    std::lock_guard lock(r.mu);
    r.windows.erase(id_);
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
    Flush();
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
        const std::vector<int> tabs = TabsOf(sheet->decl.field);
        const int index = static_cast<int>(
            std::find(tabs.begin(), tabs.end(), at->decl.field) - tabs.begin()) + 1;
        if (index != sheet->selected) return false;
      }
    }
    at = at->decl.parent ? Find(at->decl.parent) : nullptr;
  }
  return true;
}

ControlView WindowModel::ViewOf(const ControlModel& c) const {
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
  if (!c.IsList() || c.immediate() || c.rows_resend) v.rows = c.rows;
  v.rows_version = c.rows_version;
  v.selected = c.selected;
  v.items = c.IsList() ? c.ItemsShown() : 0;
  v.vscroll = c.vscroll;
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
  v.state = state_;
  v.blocked = blocked_;
  v.cursor = cursor_;
  v.status_texts = status_;
  v.focus = focus_;
  return v;
}

void WindowModel::Flush() {
  if (!open_) return;
  Backend& backend = TheBackend();
  if (window_dirty_) {
    window_dirty_ = false;
    backend.UpdateWindow(id_, View());
    {
      internal::Registry& r = TheRegistry();
      std::lock_guard lock(r.mu);
      auto it = r.windows.find(id_);
      if (it != r.windows.end()) it->second.caption = caption_;
    }
  }
  for (auto& [field, c] : controls_) {
    if (!c.pending_append.empty()) {
      backend.AppendRows(id_, field, std::move(c.pending_append));
      c.pending_append.clear();
    }
    if (c.dirty) {
      c.dirty = false;
      backend.UpdateControl(id_, ViewOf(c));
      ForgetSentRows(c);
    }
  }
}

void WindowModel::ForgetSentRows(ControlModel& c) {
  // A list over a whole queue: the backend keeps the rows; the model keeps
  // only their count and the last one.
  if (c.IsList() && !c.immediate() && c.rows_resend) {
    c.rows_resend = false;
    c.rows.clear();
    c.rows.shrink_to_fit();
  }
}

// ---------------------------------------------------------------------------
// USE, FROM and the value rule

void WindowModel::SetUse(int field, Use use) {
  ControlModel* c = Find(field);
  if (!c) return;
  c->use = std::move(use);
  if (open_) ShowFromVariable(*c);
}

void WindowModel::SetFrom(int field, RowSource* source) {
  ControlModel* c = Find(field);
  if (!c) return;
  c->from = source;
  c->sent_count = 0;
  c->last_sent_row.clear();
  if (open_) {
    RefreshRows(*c);
    if (c->use.bound()) ShowFromVariable(*c);
  }
}

std::string WindowModel::FormatValue(const ControlModel& c, const std::string& value) const {
  if (c.picture) return c.picture->Format(std::string_view(value));
  return value;
}

void WindowModel::ShowFromVariable(ControlModel& c) {
  if (!c.use.bound()) return;
  const std::string value = c.use.Get();
  c.shown_value = value;
  c.shown_once = true;
  c.user_changed = false;
  switch (c.decl.kind) {
    case ControlKind::kCheck:
      c.screen = (value.empty() || value == "0") ? "0" : "1";
      break;
    case ControlKind::kOption: {
      c.screen = value;
      c.selected = 0;
      const std::vector<int> radios = RadiosOf(c.decl.field);
      for (std::size_t i = 0; i < radios.size(); ++i) {
        if (runtime::CompareText(WithoutMnemonic(Find(radios[i])->text), value) == 0) {
          c.selected = static_cast<int>(i) + 1;
          break;
        }
      }
      break;
    }
    case ControlKind::kDropList:
    case ControlKind::kDropCombo: {
      c.screen = value;
      // A value that is no row shows with no row selected.
      c.selected = 0;
      for (std::size_t i = 0; i < c.row_values.size(); ++i) {
        if (runtime::Clip(c.row_values[i]) == runtime::Clip(value)) {
          c.selected = static_cast<int>(i) + 1;
          break;
        }
      }
      break;
    }
    case ControlKind::kProgress:
      c.progress = std::clamp(static_cast<int>(std::strtol(value.c_str(), nullptr, 10)), 0, 100);
      c.screen = value;
      break;
    default:
      c.screen = FormatValue(c, value);
      break;
  }
  c.dirty = true;
}

bool WindowModel::TakeScreen(ControlModel& c) {
  if (!c.user_changed || !c.use.bound()) {
    c.user_changed = false;
    return true;
  }
  std::string value = c.screen;
  if (c.picture && (c.decl.kind == ControlKind::kEntry || c.decl.kind == ControlKind::kSpinBox ||
                    c.decl.kind == ControlKind::kDropCombo || c.decl.kind == ControlKind::kString)) {
    if (c.picture->numeric()) {
      const std::optional<std::int64_t> n = c.picture->ParseNumber(value);
      if (!n) return false;
      if (c.decl.kind == ControlKind::kSpinBox && (*n < c.RangeLow() || *n > c.RangeHigh())) {
        return false;
      }
      value = std::to_string(*n);
    } else if (runtime::Clip(value).size() > static_cast<std::size_t>(c.picture->size())) {
      // Nothing typed is cut silently.
      return false;
    }
  }
  if (!c.use.Set(value)) return false;
  ShowFromVariable(c);
  return true;
}

void WindowModel::RefreshRows(ControlModel& c) {
  if (!c.from) return;
  const std::size_t n = c.from->RowCount();
  std::size_t columns = c.format ? c.format->columns().size() : 1;
  if (columns == 0) columns = 1;
  auto formatted = [&](std::size_t row) {
    std::vector<std::string> cells;
    for (std::size_t col = 0; col < columns; ++col) {
      const std::string raw = c.from->Cell(row, col);
      cells.push_back(c.format ? c.format->FormatCell(col, raw) : raw);
    }
    return cells;
  };
  if (c.IsList() && !c.immediate()) {
    // A list over a whole queue: only rows added since reach the backend.
    const bool prefix_kept = c.sent_count > 0 && n >= c.sent_count &&
                             formatted(c.sent_count - 1) == c.last_sent_row;
    if (prefix_kept) {
      if (n == c.sent_count) return;
      for (std::size_t row = c.sent_count; row < n; ++row) c.pending_append.push_back(formatted(row));
      c.last_sent_row = c.pending_append.back();
      c.sent_count = n;
      if (c.selected > static_cast<int>(n)) c.selected = static_cast<int>(n);
      return;
    }
    c.rows.clear();
    for (std::size_t row = 0; row < n; ++row) c.rows.push_back(formatted(row));
    c.sent_count = n;
    c.last_sent_row = n ? c.rows.back() : std::vector<std::string>{};
    c.pending_append.clear();
    ++c.rows_version;
    if (c.selected > static_cast<int>(n)) c.selected = static_cast<int>(n);
    c.rows_resend = true;
    c.dirty = true;
    return;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> values;
  for (std::size_t row = 0; row < n; ++row) {
    rows.push_back(formatted(row));
    if (c.IsDrop()) values.push_back(std::string(runtime::Clip(c.from->Cell(row, 0))));
  }
  if (rows != c.rows) {
    c.rows = std::move(rows);
    ++c.rows_version;
    c.dirty = true;
  }
  c.row_values = std::move(values);
  if (c.selected > static_cast<int>(n)) {
    c.selected = static_cast<int>(n);
    c.dirty = true;
  }
}

void WindowModel::RefreshChanged() {
  for (auto& [field, c] : controls_) {
    if (!c.use.bound() || c.user_changed) continue;
    if (c.use.Get() != c.shown_value) ShowFromVariable(c);
  }
}

// ---------------------------------------------------------------------------
// Operations

void WindowModel::Display(int field) {
  runtime::AssertBatonHeld();
  auto show = [&](ControlModel& c) {
    if (c.from) RefreshRows(c);
    if (c.use.bound()) ShowFromVariable(c);
    c.dirty = true;
  };
  if (field == 0) {
    for (auto& [f, c] : controls_) show(c);
  } else if (ControlModel* c = Find(field)) {
    show(*c);
  }
  Flush();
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
    if (ControlModel* sheet = Find(c->decl.parent)) {
      const std::vector<int> tabs = TabsOf(sheet->decl.field);
      SwitchTab(*sheet, static_cast<int>(std::find(tabs.begin(), tabs.end(), field) -
                                         tabs.begin()) + 1);
    }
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
  focus_ = field;
  MarkWindow();
  Flush();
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
  std::map<int, int>* keys = &window_alert_keys_;
  if (field != 0) {
    ControlModel* c = Find(field);
    if (!c) return;
    keys = &c->alert_keys;
  }
  if (keycode == 0) {
    keys->erase(slot);
  } else {
    (*keys)[slot] = keycode;
  }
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
  Flush();
}

void WindowModel::RemoveControl(int field) {
  if (!controls_.erase(field)) return;
  if (focus_ == field) focus_ = 0;
  if (open_) TheBackend().RemoveControl(id_, field);
}

std::string WindowModel::LastEventText() const {
  if (!event_) return {};
  return event::Name(event_) + " " + std::to_string(field_);
}

// ---------------------------------------------------------------------------
// Properties

std::int64_t WindowModel::Get(int field, Prop prop) const {
  if (field == 0) {
    switch (prop) {
      case Prop::kXPos: return geometry_.x;
      case Prop::kYPos: return geometry_.y;
      case Prop::kWidth: return geometry_.width;
      case Prop::kHeight: return geometry_.height;
      case Prop::kMaximize: return state_ == WindowState::kMaximized;
      case Prop::kIconize: return state_ == WindowState::kIconized;
      case Prop::kResize: return resizable_;
      case Prop::kAcceptAll: return accept_all_;
      case Prop::kTimer: return timer_;
      case Prop::kCursor: return static_cast<int>(cursor_);
      default: return 0;
    }
  }
  const ControlModel* c = Find(field);
  if (!c) return 0;
  switch (prop) {
    case Prop::kDisable: return c->disabled;
    case Prop::kHide: return c->hidden;
    case Prop::kXPos: return c->geometry.x;
    case Prop::kYPos: return c->geometry.y;
    case Prop::kWidth: return c->geometry.width;
    case Prop::kHeight: return c->geometry.height;
    case Prop::kItems: return c->IsList() ? c->ItemsShown() : (c->IsDrop() ? c->drop : 0);
    case Prop::kSelected: return c->selected;
    case Prop::kVScroll: return c->vscroll;
    case Prop::kVScrollPos: return c->thumb;
    case Prop::kHScroll: return c->hscroll;
    case Prop::kDefault: return c->is_default;
    case Prop::kRangeLow: return c->RangeLow();
    case Prop::kRangeHigh: return c->RangeHigh();
    case Prop::kColor: return c->color;
    case Prop::kFillColor: return c->fill_color;
    case Prop::kCursor: return static_cast<int>(c->cursor);
    case Prop::kProgress: return c->progress;
    case Prop::kChecked: return c->decl.kind == ControlKind::kCheck ? c->screen == "1" : c->checked;
    case Prop::kDrop: return c->drop;
    default: return std::strtoll(GetText(field, prop).c_str(), nullptr, 10);
  }
}

std::string WindowModel::GetText(int field, Prop prop) const {
  if (field == 0) {
    if (prop == Prop::kText) return caption_;
    return std::to_string(Get(0, prop));
  }
  const ControlModel* c = Find(field);
  if (!c) return {};
  switch (prop) {
    case Prop::kText: return c->text;
    case Prop::kFormat: return c->format ? c->format->Write() : c->decl.format;
    case Prop::kMsg: return c->msg;
    case Prop::kTip: return c->tip;
    case Prop::kScreenText: return c->screen;
    case Prop::kPicture: return c->picture ? c->picture->token() : std::string();
    default: return std::to_string(Get(field, prop));
  }
}

void WindowModel::Set(int field, Prop prop, std::int64_t value) {
  runtime::AssertBatonHeld();
  const int v = static_cast<int>(value);
  if (field == 0) {
    switch (prop) {
      case Prop::kXPos: geometry_.x = v; break;
      case Prop::kYPos: geometry_.y = v; break;
      case Prop::kWidth: geometry_.width = v; break;
      case Prop::kHeight: geometry_.height = v; break;
      case Prop::kMaximize:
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
      case Prop::kResize: resizable_ = value != 0; break;
      case Prop::kAcceptAll:
        accept_all_ = value != 0;
        if (accept_all_) accept_pos_ = std::numeric_limits<int>::min();
        break;
      case Prop::kTimer:
        timer_ = std::max(v, 0);
        next_timer_ = runtime::CurrentClock().MonotonicHundredths() + timer_;
        break;
      case Prop::kCursor: cursor_ = static_cast<Cursor>(std::clamp(v, 0, 2)); break;
      default: return;
    }
    if (prop == Prop::kXPos || prop == Prop::kYPos || prop == Prop::kWidth ||
        prop == Prop::kHeight) {
      ClampSize(&geometry_);
      if (state_ == WindowState::kNormal) restored_ = geometry_;
    }
    MarkWindow();
    Flush();
    return;
  }
  ControlModel* c = Find(field);
  if (!c) return;
  switch (prop) {
    case Prop::kDisable: c->disabled = value != 0; break;
    case Prop::kHide: c->hidden = value != 0; break;
    case Prop::kXPos: c->geometry.x = v; break;
    case Prop::kYPos: c->geometry.y = v; break;
    case Prop::kWidth: c->geometry.width = std::max(v, 0); break;
    case Prop::kHeight: c->geometry.height = std::max(v, 0); break;
    case Prop::kSelected: {
      if (c->decl.kind == ControlKind::kSheet) {
        SwitchTab(*c, v);
        break;
      }
      const int rows = c->IsList() && !c->immediate() ? static_cast<int>(c->sent_count)
                                                       : static_cast<int>(c->rows.size());
      c->selected = std::clamp(v, 0, rows);
      break;
    }
    case Prop::kVScroll: c->vscroll = value != 0; break;
    case Prop::kVScrollPos: c->thumb = std::clamp(v, 0, 100); break;
    case Prop::kHScroll: c->hscroll = value != 0; break;
    case Prop::kDefault: c->is_default = value != 0; break;
    case Prop::kRangeLow: c->range_low = v; break;
    case Prop::kRangeHigh: c->range_high = v; break;
    case Prop::kColor: c->color = v; break;
    case Prop::kFillColor: c->fill_color = v; break;
    case Prop::kCursor: c->cursor = static_cast<Cursor>(std::clamp(v, 0, 2)); break;
    case Prop::kProgress: c->progress = std::clamp(v, 0, 100); break;
    case Prop::kChecked:
      if (c->decl.kind == ControlKind::kCheck) {
        c->screen = value ? "1" : "0";
      } else {
        c->checked = value != 0;
      }
      break;
    case Prop::kDrop: c->drop = std::max(v, 0); break;
    default: SetText(field, prop, std::to_string(value)); return;
  }
  c->dirty = true;
  Flush();
}

void WindowModel::SetText(int field, Prop prop, std::string_view value) {
  runtime::AssertBatonHeld();
  if (field == 0) {
    if (prop == Prop::kText) {
      caption_ = std::string(value);
      MarkWindow();
      Flush();
    } else {
      Set(0, prop, std::strtoll(std::string(value).c_str(), nullptr, 10));
    }
    return;
  }
  ControlModel* c = Find(field);
  if (!c) return;
  switch (prop) {
    case Prop::kText: c->text = std::string(value); break;
    case Prop::kFormat: {
      // A format that does not parse (a damaged settings entry) leaves the
      // current one.
      std::optional<ListFormat> f = ListFormat::Parse(value);
      if (!f) return;
      c->format = std::move(f);
      if (c->from) {
        c->rows.clear();
        c->sent_count = 0;
        RefreshRows(*c);
      }
      break;
    }
    case Prop::kMsg: c->msg = std::string(value); break;
    case Prop::kTip: c->tip = std::string(value); break;
    case Prop::kPicture: {
      std::optional<runtime::Picture> p = runtime::Picture::Read(value);
      if (!p) return;
      c->picture = p;
      if (c->use.bound()) ShowFromVariable(*c);
      break;
    }
    case Prop::kScreenText: return;
    default: Set(field, prop, std::strtoll(std::string(value).c_str(), nullptr, 10)); return;
  }
  c->dirty = true;
  Flush();
}

}  // namespace windows

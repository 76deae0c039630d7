// The window model's USE and FROM bindings and the value rule: how a
// control shows its variable or its row source, and how what the user typed
// goes back to the variable.

#include "platform/windows/window_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/window_registry.h"
#include "platform/windows/window_system.h"

namespace windows {

using internal::Here;
using internal::TheBackend;
using internal::TheRegistry;

void WindowModel::SetUse(int field, Use use) {
  ControlModel* c = Find(field);
  if (!c) return;
  c->use = std::move(use);
  in_order_stale_ = true;  // the value rule's list of bound controls
  if (open_) ShowFromVariable(*c);
}

void WindowModel::SetFrom(int field, RowSource* source) {
  ControlModel* c = Find(field);
  if (!c) return;
  c->from = source;
  c->shown_from_version = 0;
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
  if (c.picture &&
      (c.decl.kind == ControlKind::kEntry || c.decl.kind == ControlKind::kSpinBox ||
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
  // Read through a const view: the format's written text stays made.
  const ListFormat* format = c.format.get();
  std::size_t columns = format ? format->columns().size() : 1;
  if (columns == 0) columns = 1;
  auto formatted = [&](std::size_t row) {
    std::vector<std::string> cells;
    for (std::size_t col = 0; col < columns; ++col) {
      const std::string raw = c.from->Cell(row, col);
      cells.push_back(format ? format->FormatCell(col, raw) : raw);
    }
    return cells;
  };
  if (c.IsList() && !c.immediate()) {
    // A list over a whole queue: only rows added since reach the backend.
    const bool prefix_kept =
        c.sent_count > 0 && n >= c.sent_count && formatted(c.sent_count - 1) == c.last_sent_row;
    if (prefix_kept) {
      if (n == c.sent_count) return;
      for (std::size_t row = c.sent_count; row < n; ++row)
        c.pending_append.push_back(formatted(row));
      DirtyMark::Count();
      c.last_sent_row = c.pending_append.back();
      c.sent_count = n;
      if (c.selected > static_cast<int>(n)) c.selected = static_cast<int>(n);
      return;
    }
    RowCells& rows = c.rows.Own();
    rows.clear();
    for (std::size_t row = 0; row < n; ++row) rows.push_back(formatted(row));
    c.sent_count = n;
    c.last_sent_row = n ? rows.back() : std::vector<std::string>{};
    c.pending_append.clear();
    ++c.rows_version;
    if (c.selected > static_cast<int>(n)) c.selected = static_cast<int>(n);
    c.rows_resend = true;
    c.dirty = true;
    return;
  }
  // Rows the source says are unchanged are not formatted again.
  const std::uint64_t version = c.from->Version();
  const RowCells& made = c.rows.cells();
  if (version != 0 && version == c.shown_from_version && !c.IsDrop() && made.size() == n) return;
  // Each cell is looked at where the source holds it, formatted only when
  // its picture makes a new text, and copied over the cell made last only
  // when it differs, into that cell's own storage: a page of new rows
  // allocates nothing once its cells have grown. Rows the backend holds
  // stay as they are: from the first cell that differs, the rows are made
  // in the spare ones, the cells before it copied there.
  const bool held = c.rows.shared();
  RowCells* out = held ? nullptr : &c.rows.Own();
  auto make_aside = [&](std::size_t row, std::size_t col) {
    if (!c.spare_rows || c.spare_rows.use_count() > 1) {
      c.spare_rows = std::make_shared<RowCells>();
    } else {
      SharedRows::TakenBack();
    }
    out = c.spare_rows.get();
    out->resize(n);
    for (std::size_t r = 0; r < row; ++r) (*out)[r] = made[r];
    if (row < n) {
      (*out)[row].resize(columns);
      for (std::size_t k = 0; k < col; ++k) (*out)[row][k] = made[row][k];
    }
  };
  bool changed = made.size() != n;
  if (out) {
    out->resize(n);
  } else if (changed) {
    make_aside(0, 0);
  }
  std::vector<std::string> values;
  std::string raw;
  std::string shown;
  for (std::size_t row = 0; row < n; ++row) {
    if (!out && made[row].size() != columns) {
      make_aside(row, 0);
      changed = true;
    }
    if (out && (*out)[row].size() != columns) {
      (*out)[row].resize(columns);
      changed = true;
    }
    for (std::size_t col = 0; col < columns; ++col) {
      const std::string_view value = c.from->CellView(row, col, raw);
      const std::string_view cell = format ? format->FormatCellView(col, value, shown) : value;
      if (!out) {
        if (made[row][col] == cell) continue;
        make_aside(row, col);
        changed = true;
      }
      std::string& kept = (*out)[row][col];
      if (kept != cell) {
        kept.assign(cell);
        changed = true;
      }
    }
    if (c.IsDrop()) values.push_back(std::string(runtime::Clip(c.from->Cell(row, 0))));
  }
  if (held && out) c.rows.Swap(c.spare_rows);
  if (changed) {
    ++c.rows_version;
    c.dirty = true;
  }
  c.row_values = std::move(values);
  c.shown_from_version = version;
  if (c.selected > static_cast<int>(n)) {
    c.selected = static_cast<int>(n);
    c.dirty = true;
  }
}

void WindowModel::RefreshChanged() {
  InOrder();
  for (ControlModel* c : bound_) {
    if (!c->use.bound() || c->user_changed) continue;
    if (c->use.Get() != c->shown_value) ShowFromVariable(*c);
  }
}

}  // namespace windows

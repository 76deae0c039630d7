/*
 * Runs a browse list: it keeps one page of rows read through a view in the current sort's order
 * and answers the list's scroll, thumb, key and popup events. Scrolling reads records at the
 * page's edges through FillRows and AddRow, then posts a single NewSelection whose redisplay shows
 * the change. The redisplay calls ResetSort on every list before any ShowThumb; ResetSort either
 * refills the page from the order's start through FillPage or relocates on the selected record
 * through LocateRecord, then reads the order's two ends to build thumb steps. Counters such as
 * items_to_fill_, add_rows_, refresh_mode_ and locate_mode_ carry state between FillRows and its
 * callers, and each view call's result is read from di::ErrorCode. Once a read fails, closing_
 * stops all further list work.
 */
#include "app/browse/browse_list.h"

#include <algorithm>

#include "app/browse/record_field.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "os/chartable.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

namespace event = windows::event;
namespace key = windows::key;
using windows::Prop;

// Passed unchanged to every View::Open in OpenViewForSort.
constexpr std::intptr_t kViewOpenMode = 0x22;

// The list control's own events, which TakeEvent handles whether or not the list has rows.
bool IsListEvent(int e) {
  switch (e) {
    case event::NewSelection:
    case event::ScrollUp:
    case event::ScrollDown:
    case event::PageUp:
    case event::PageDown:
    case event::ScrollTop:
    case event::ScrollBottom:
    case event::AlertKey:
    case event::ScrollDrag:
      return true;
    default:
      return false;
  }
}

// The range test and the text thumb steps compare the way this key orders, so case is ignored only
// when the key ignores it.
bool KeyNoCase(records::KeyRef key) { return (key.Resolve().Flags & di::KeyNoCase) != 0; }

}  // namespace

BrowseList::BrowseList(Procedure& p, BrowseListSettings settings)
    : p_(p),
      w_(p.window()),
      s_(std::move(settings)),
      view_(p.AddView(*s_.view)),
      rows_(*s_.file, s_.columns, s_.memo) {
  // sort() clamps current_sort_ into 1..sorts.size(), so an empty sort list would have no element
  // to return.
  DI_CHECK(!s_.sorts.empty());
  // One steps slot per sort, indexed by current_sort_ - 1.
  text_steps_.resize(s_.sorts.size());
  numeric_steps_.resize(s_.sorts.size());
  if (s_.range) {
    // Before the view's first OPEN, which compiles the filter against the
    // names bound then.
    p_.binds().Bind(s_.range->bound_name, range_value_);
  }
  for (const auto& [slot, code] : s_.alert_keys) w_.SetAlertKey(s_.list, slot, code);
  w_.SetFrom(s_.list, &rows_);
  // Nothing else in this file enables Insert, and FillPage enables Change and Delete only when
  // there is an update procedure, so these buttons stay disabled.
  if (!HasUpdate()) {
    for (int button : {s_.insert_button, s_.change_button, s_.delete_button}) {
      if (button != 0) w_.Disable(button);
    }
  }
}

// current_sort_ is 0 until the first ResetSort, and the clamp maps that to the first sort. With 3
// sorts, 0 gives sorts[0] and 7 gives sorts[2].
const BrowseSort& BrowseList::sort() const {
  const int n = std::clamp(current_sort_, 1, static_cast<int>(s_.sorts.size()));
  return s_.sorts[static_cast<std::size_t>(n - 1)];
}

int BrowseList::RowsShown() const {
  // At least one row, so a list with no visible items still reads one record per fill.
  return std::max(1, static_cast<int>(w_.Get(s_.list, Prop::kItems)));
}

void BrowseList::ShowRows() {
  // The rows and their selection go to the screen as one change.
  const windows::WindowModel::HeldUpdates held(w_);
  w_.Display(s_.list);
  w_.Set(s_.list, Prop::kSelected, selected_);
}

void BrowseList::RowToRecord(int n) {
  // An out-of-range n leaves the buffer untouched; this includes 0 on an empty page.
  if (n >= 1 && n <= rows_.count()) rows_.ToRecord(rows_.row(n));
}

void BrowseList::PostAccepted(int button) {
  if (button != 0) runtime::Post(event::Accepted, button, 0);
}

void BrowseList::PostNewSelection() {
  // Only one NewSelection is in flight at a time. ListNewSelection clears the flag, so several
  // scrolls before it arrives lead to a single redisplay.
  if (new_selection_pending_) return;
  new_selection_pending_ = true;
  runtime::Post(event::NewSelection, s_.list, 0);
}

// ---------------------------------------------------------------------------
// Events

bool BrowseList::TakeEvent() {
  const int e = w_.Event();
  const int field = w_.Field();
  if (field == s_.list && IsListEvent(e)) {
    // After a failed read, list events are still taken as the list's but do nothing.
    if (closing_) return true;
    switch (e) {
      case event::NewSelection:
        ListNewSelection();
        break;
      case event::AlertKey:
        ListAlertKey();
        break;
      case event::ScrollDrag:
        ThumbDrag();
        break;
      default:
        ScrollDispatch(e);
        break;
    }
    return true;
  }
  // The sheet's tab events only redisplay; the redisplay's ResetSort reads the chosen tab and
  // switches the sort.
  if (s_.sheet != 0 && field == s_.sheet &&
      (e == event::Accepted || e == event::NewSelection || e == event::TabChanging ||
       e == event::Selected)) {
    p_.RedisplayWindow();
    return true;
  }
  if (e == event::Accepted && field != 0 &&
      (field == s_.insert_button || field == s_.change_button || field == s_.delete_button)) {
    // The button event is consumed even when it is ignored.
    if (!closing_ && HasUpdate()) ButtonAccepted(field);
    return true;
  }
  return false;
}

SelectedRecord BrowseList::GetSelected() {
  if (rows_.empty()) return SelectedRecord::kRead;
  // The control's choice is clamped to the rows held, so a stale choice still names a real row.
  selected_ = std::clamp(w_.Choice(s_.list), 1, rows_.count());
  const records::Position position = rows_.row(selected_).position;
  view_.Watch();
  view_.Reget(position);
  const std::int32_t error = di::ErrorCode();
  if (error == 0) return SelectedRecord::kRead;
  // A failed REGET clears nothing: the buffer would hold whatever was read
  // last. The row's own copy is what the user sees.
  RowToRecord(selected_);
  // kGone and kFailed both leave the row's copy in the buffer; only kFailed shows a warning.
  if (error == di::ErrRecordNotFound) return SelectedRecord::kGone;
  StandardWarning(Warning::kRecordRetrievalError, s_.label);
  return SelectedRecord::kFailed;
}

// ---------------------------------------------------------------------------
// Reading rows

bool BrowseList::ReadFailed() {
  // add_rows_ is set back to true so a later fill adds rows. The caller can `return ReadFailed()`
  // to stop with false.
  add_rows_ = true;
  StandardWarning(Warning::kRecordRetrievalError, s_.label);
  closing_ = true;
  runtime::Post(event::CloseWindow, 0, 0);
  return false;
}

void BrowseList::AddRow(bool forward, int shown) {
  // The row that leaves the page at the other end holds the new one: its
  // slot is the one the push hands out.
  SlotRing<BrowseRow>& rows = rows_.rows();
  // Once the page is full, the row at the opposite end is dropped first. With shown 10 and 10
  // rows, a forward add pops row 1 and pushes a new row 10, so the count stays 10.
  if (rows_.count() >= shown) forward ? rows.pop_front() : rows.pop_back();
  BrowseRow& row = forward ? rows.push_back() : rows.push_front();
  rows_.FillFromRecord(row);
  // The swap moves the read position into the row and hands the row's old position storage back
  // for the next read.
  row.position.swap(read_position_);
  --items_to_fill_;
}

// Reads up to items_to_fill_ records in the given direction. On return, items_to_fill_ holds the
// shortfall: how many records could not be read because the order or range ended.
bool BrowseList::FillRows(bool forward) {
  const int shown = RowsShown();
  if (!rows_.empty()) {
    // Continue from the edge row's record: RESET to it and read it again.
    // (The edge row stays in place until a row is added.)
    const records::Position& edge =
        forward ? rows_.row(rows_.count()).position : rows_.row(1).position;
    // The edge record is read again so the view continues from it. If read_position_ equals edge,
    // the record is still there and no row is added for it.
    view_.Reset(edge);
    if (di::ErrorCode() == 0) view_.Next(read_position_);
    const std::int32_t error = di::ErrorCode();
    if (error == di::ErrRecordNotAvailable) {
      EndOfRange();
    } else if (error != 0) {
      return ReadFailed();
    } else if (forward && items_to_fill_ > 0 && read_position_ != edge) {
      // The edge row's record is gone and RESET found the next entry: that
      // record is the first new row, or the fill would skip it.
      AddRow(forward, shown);
    }
  }
  while (items_to_fill_ > 0) {
    forward ? view_.Next(read_position_) : view_.Previous(read_position_);
    const std::int32_t error = di::ErrorCode();
    if (error == di::ErrRecordNotAvailable) {
      EndOfRange();
      break;
    }
    if (error != 0) return ReadFailed();
    // LocateRecord clears add_rows_ for one read that only positions the view; the read counts
    // against items_to_fill_ but adds no row.
    if (!add_rows_) {
      --items_to_fill_;
      continue;
    }
    AddRow(forward, shown);
  }
  add_rows_ = true;
  return true;
}

void BrowseList::ScrollDispatch(int e) {
  if (rows_.empty()) return;
  last_scroll_event_ = e;
  selected_ = std::clamp(w_.Choice(s_.list), 1, rows_.count());
  // Zeroed so that the thumb test below sees a nonzero count only as a shortfall left by a fill.
  items_to_fill_ = 0;
  const bool up = e == event::ScrollUp || e == event::PageUp || e == event::ScrollTop;
  switch (e) {
    case event::ScrollUp:
    case event::ScrollDown:
      // A single step moves the selection inside the page and reads a record only at an edge. With
      // 10 rows and row 10 selected, ScrollDown reads one record forward, the page shifts by one,
      // and row 10 stays selected.
      if (up && selected_ > 1) {
        --selected_;
      } else if (!up && selected_ < rows_.count()) {
        ++selected_;
      } else {
        items_to_fill_ = 1;
        if (!FillRows(!up)) return;
      }
      break;
    case event::PageUp:
    case event::PageDown:
      items_to_fill_ = RowsShown();
      if (!FillRows(!up)) return;
      // The data ended first: the selection moves by the shortfall.
      selected_ = up ? std::max(1, selected_ - items_to_fill_)
                     : std::min(rows_.count(), selected_ + items_to_fill_);
      break;
    default: {  // ScrollTop, ScrollBottom
      // ScrollTop reopens the view at the order's start and fills forward. ScrollBottom reopens at
      // the end and fills backward.
      rows_.rows().clear();
      ReopenView(up);
      items_to_fill_ = RowsShown();
      if (!FillRows(up)) return;
      selected_ = up ? 1 : rows_.count();
      break;
    }
  }
  // The new selection's redisplay shows the list again: the rows and the
  // selection go to the screen with it, as one change.
  w_.HoldUntilNextEvent();
  ShowRows();
  PostNewSelection();
  // A shortfall left by a single step or a page step means the data ended in that direction, so
  // the thumb goes to that end.
  if (sort().steps == BrowseSteps::kNone) {
    // Without steps the thumb tells only top, middle or bottom.
    if (rows_.count() < RowsShown()) {
      thumb_ = 0;
    } else if (e == event::ScrollTop || e == event::ScrollBottom) {
      thumb_ = up ? 0 : kThumbSteps;
    } else if (items_to_fill_ > 0) {
      thumb_ = up ? 0 : kThumbSteps;
    } else {
      thumb_ = kThumbSteps / 2;
    }
  }
}

void BrowseList::ThumbDrag() {
  if (rows_.empty()) return;
  const int p = static_cast<int>(w_.Get(s_.list, Prop::kVScrollPos));
  // Positions at or beyond either end are turned into ScrollTop or ScrollBottom events rather than
  // locates.
  if (p <= 1) {
    runtime::Post(event::ScrollTop, s_.list, 0);
    return;
  }
  if (p >= kThumbSteps) {
    runtime::Post(event::ScrollBottom, s_.list, 0);
    return;
  }
  // current_sort_ is at least 1 here, because a list with rows has been through ResetSort.
  const auto i = static_cast<std::size_t>(current_sort_ - 1);
  switch (sort().steps) {
    case BrowseSteps::kText:
      LocateOn(text_steps_[i].Step(p), false);
      break;
    case BrowseSteps::kNumeric:
      // p lies strictly between 1 and kThumbSteps at this point, so p - 1 indexes the steps from 1
      // upward.
      LocateOn(std::to_string(numeric_steps_[i][static_cast<std::size_t>(p - 1)]), true);
      break;
    case BrowseSteps::kNone:
      break;
  }
}

void BrowseList::LocateOn(const std::string& value, bool number) {
  const BrowseSort& s = sort();
  // The fields named in blanked are cleared so that the key value comes from the locator field
  // alone.
  for (int field : s.blanked) RecordField(*s_.file, field).SetText("");
  const RecordField locator(*s_.file, s.locator);
  if (locator.is_text()) {
    locator.SetText(value);
  } else {
    // A typed character reads as a number: a digit its value, else 0.
    const bool digit = !value.empty() && value[0] >= '0' && value[0] <= '9';
    // A numeric thumb step arrives as the decimal text of a number. A typed "7" sets 7, and a
    // typed "a" sets 0.
    locator.SetNumber(number ? std::stoll(value) : (digit ? value[0] - '0' : 0));
  }
  locate_mode_ = kLocateByValue;
  LocateRecord();
}

void BrowseList::ListAlertKey() {
  const int code = windows::KeyCode();
  // With no rows, only Insert can act, and NewSelection is still posted so the window redisplays.
  if (rows_.empty()) {
    if (code == key::Insert && HasUpdate()) PostAccepted(s_.insert_button);
    PostNewSelection();
    return;
  }
  switch (code) {
    case key::DoubleClick:
      if (s_.picker) {
        // A picker's double-click accepts only when the procedure was called to select; it returns
        // before posting NewSelection.
        if (p_.LocalRequest == kRequestSelect) {
          PostAccepted(s_.select_button);
          return;
        }
      } else if (HasUpdate()) {
        PostAccepted(s_.change_button);
        // The buffer takes the selected row's copy before the posted Change is handled.
        RowToRecord(selected_);
      }
      break;
    case key::Insert:
      if (HasUpdate()) PostAccepted(s_.insert_button);
      break;
    case key::Delete:
      if (HasUpdate()) PostAccepted(s_.delete_button);
      break;
    case key::CtrlEnter:
      if (HasUpdate()) PostAccepted(s_.change_button);
      break;
    default: {
      const std::string typed = windows::KeyChar();
      // Any other key that yields a character other than a space locates on that character.
      if (!typed.empty() && typed != " ") LocateOn(typed, false);
      break;
    }
  }
  PostNewSelection();
}

void BrowseList::ListNewSelection() {
  new_selection_pending_ = false;
  if (windows::KeyCode() == key::RightButton) {
    // The key code stays until the next input; the posted NewSelections
    // that follow must not open the menu again.
    windows::SetKeyCode(0);
    ListPopupMenu();
    return;
  }
  if (rows_.empty()) return;
  selected_ = std::clamp(w_.Choice(s_.list), 1, rows_.count());
  RowToRecord(selected_);
  // The vertical scroll bar is on only while the page is full, and only then is the thumb set from
  // the record's locator value.
  if (rows_.count() == RowsShown()) {
    if (w_.Get(s_.list, Prop::kVScroll) == 0) w_.Set(s_.list, Prop::kVScroll, 1);
    if (sort().steps != BrowseSteps::kNone) thumb_ = ThumbOfRecord();
  } else if (w_.Get(s_.list, Prop::kVScroll) != 0) {
    w_.Set(s_.list, Prop::kVScroll, 0);
  }
  // Lets the ResetSort run by this redisplay skip copying the row again, since RowToRecord just
  // did that.
  record_holds_selected_ = true;
  p_.RedisplayWindow();
  record_holds_selected_ = false;
}

void BrowseList::ListPopupMenu() {
  const bool rows = !rows_.empty();
  if (s_.picker) {
    const bool can = rows && p_.LocalRequest == kRequestSelect;
    // The "~" form is used when Select can't act, and the choice is checked against can again
    // before posting.
    const std::string select = can ? "&Select" : "~&Select";
    if (!HasUpdate()) {
      if (windows::Popup(select) == 1 && can) PostAccepted(s_.select_button);
      return;
    }
    // A picker that can add a category offers that first.
    const int chosen = windows::Popup("&Insert|-|" + select);
    if (chosen == 1) PostAccepted(s_.insert_button);
    if (chosen == 2 && can) PostAccepted(s_.select_button);
    return;
  }
  const std::string insert = HasUpdate() ? "&Insert" : "~&Insert";
  const std::string other = rows && HasUpdate() ? "" : "~";
  const int chosen = windows::Popup(insert + "|" + other + "&Change|" + other + "&Delete");
  // Without an update procedure the menu is shown but no choice posts anything.
  if (!HasUpdate()) return;
  if (chosen == 1) PostAccepted(s_.insert_button);
  if (rows && chosen == 2) PostAccepted(s_.change_button);
  if (rows && chosen == 3) PostAccepted(s_.delete_button);
}

// ---------------------------------------------------------------------------
// Positioning the view

void BrowseList::SetKeyAtRangeEdge(bool forward) {
  // The range's first record is the first at (range value, rest lowest),
  // its last the one before (range value, rest highest). The buffer is put
  // back afterwards: only the key value matters here.
  const records::KeyRef key = sort().key;
  records::FileInstance& file = records::ThisThreadFiles().For(*s_.file);
  const std::string kept(file.record(), file.record_size());
  RecordField(*s_.file, s_.range->field).SetText(range_value_.view());
  const di::KeyBlock& k = key.Resolve();
  // A negative component number marks a descending component. Forward with an ascending component
  // fills with the lowest byte; forward with a descending component fills with the highest.
  // Backward reverses both.
  for (std::uint8_t i = 0; i < k.ComponentCount; ++i) {
    const int component = k.Components[i];
    const int number = component < 0 ? -component : component;
    if (number == s_.range->field) continue;
    const bool lowest = forward != (component < 0);
    RecordField(*s_.file, number).Fill(lowest ? '\0' : '\xFF');
  }
  records::FileSetKeyValue(key);
  // Restores the buffer saved above, so only the key value set by FileSetKeyValue remains from
  // this work.
  kept.copy(file.record(), kept.size());
}

void BrowseList::ViewOpenWarning() {
  // ResetSort sets warned_sort_ back to 0 when the sort changes, so each sort warns at most once
  // per switch.
  if (warned_sort_ == current_sort_) return;
  warned_sort_ = current_sort_;
  StandardWarning(Warning::kViewOpenError);
}

void BrowseList::OpenViewForSort() {
  const BrowseSort& s = sort();
  if (s.ranged && s_.range) {
    const RecordField field(*s_.file, s_.range->field);
    const bool no_case = KeyNoCase(s.key);
    // The predicate reads range_value_ each time it runs, so later changes to the range value take
    // effect without rebuilding it.
    view_.SetKeyRange([this, field, no_case] {
      const std::string_view value(field.bytes().data(), field.bytes().size());
      return (no_case ? os::CompareBlankPaddedNoCase(value, range_value_.view())
                      : os::CompareBlankPadded(value, range_value_.view())) == 0;
    });
  } else {
    view_.SetKeyRange({});
  }
  view_.SetFilter(s.filter);
  if (di::ErrorCode() != 0) ViewOpenWarning();
  view_.Open(kViewOpenMode);
  if (di::ErrorCode() != 0) ViewOpenWarning();
}

void BrowseList::ReopenView(bool forward) {
  view_.Close();
  const BrowseSort& s = sort();
  if (s.ranged && s_.range) {
    // A ranged sort starts at the range's first or last record; any other sort starts at its key's
    // own start or end.
    SetKeyAtRangeEdge(forward);
  } else {
    records::FileSetKey(s.key);
  }
  if (di::ErrorCode() != 0) ViewOpenWarning();
  OpenViewForSort();
}

void BrowseList::LocateRecord() {
  // Mode 1 is treated the same as kLocateAtRecord.
  if (locate_mode_ == 1) locate_mode_ = kLocateAtRecord;
  view_.Close();
  const BrowseSort& s = sort();
  if (locate_mode_ == kLocateAtRecord) {
    // Keeps the buffer's current record as the start. The by-value branch instead starts from the
    // key fields in the buffer, with the range field reset to the range value.
    const records::Position at = records::FileGetKeyPosition(s.key);
    records::FileResetKey(s.key, at);
  } else {
    if (s.ranged && s_.range) {
      RecordField(*s_.file, s_.range->field).SetText(range_value_.view());
    }
    records::FileSetKeyValue(s.key);
  }
  if (di::ErrorCode() != 0) ViewOpenWarning();
  OpenViewForSort();
  rows_.rows().clear();
  // One positioning read with no row added. If it still counts 1 afterwards, nothing lay at or
  // after the key, so the refresh shows the last page.
  items_to_fill_ = 1;
  add_rows_ = false;
  if (!FillRows(true)) return;
  refresh_mode_ = items_to_fill_ == 1 ? kRefreshLastPage : kRefreshFromRecord;
  FillPage();
  PostNewSelection();
  locate_mode_ = 0;
}

void BrowseList::FillPage() {
  if (closing_) return;
  w_.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kWait));
  if (refresh_mode_ == kRefreshFromRecord) {
    // The view's current record becomes the saved row, and the fill continues forward from it.
    saved_position_ = view_.GetPosition();
    view_.Reset(saved_position_);
    refresh_mode_ = kRefreshFromStart;
  } else if (!rows_.empty()) {
    // Keeps the selected row, or the last row if the selection is out of range, and fills forward
    // again from the top row.
    const int kept = selected_ >= 1 && selected_ <= rows_.count() ? selected_ : rows_.count();
    saved_position_ = rows_.row(kept).position;
    view_.Reset(rows_.row(1).position);
    refresh_mode_ = 5;
  } else {
    saved_position_.clear();
    // An empty page reopens the view at the order's start, or at its end for the last page.
    ReopenView(refresh_mode_ != kRefreshLastPage);
  }
  const bool backward = refresh_mode_ == kRefreshLastPage;
  rows_.rows().clear();
  items_to_fill_ = RowsShown();
  bool ok = FillRows(!backward);
  // items_to_fill_ still holds the shortfall here. With a page of 10, a forward fill that reads 4
  // leaves 6, and the backward fill reads 6 more above the page's top.
  if (ok && !saved_position_.empty() && rows_.count() < RowsShown()) {
    // The page ran out below the saved row: fill it up from above.
    if (rows_.empty()) ReopenView(backward);
    ok = FillRows(backward);
  }
  if (ok) {
    if (!rows_.empty()) {
      if (!saved_position_.empty()) {
        // If the saved row is no longer on the page, the last row is selected.
        selected_ = rows_.count();
        for (int n = 1; n <= rows_.count(); ++n) {
          if (rows_.row(n).position == saved_position_) {
            selected_ = n;
            break;
          }
        }
      } else {
        selected_ = backward ? rows_.count() : 1;
      }
      ShowRows();
      RowToRecord(selected_);
      if (HasUpdate()) {
        if (s_.change_button) w_.Enable(s_.change_button);
        if (s_.delete_button) w_.Enable(s_.delete_button);
      }
    } else {
      // An empty page clears the record and its memo, so the window shows no stale record.
      records::ClearRecord(*s_.file);
      if (!s_.file->memo_name().empty()) records::BlankMemo(*s_.file, 0);
      selected_ = 0;
      ShowRows();
      if (s_.change_button) w_.Disable(s_.change_button);
      if (s_.delete_button) w_.Disable(s_.delete_button);
    }
  }
  refresh_mode_ = 0;
  w_.Set(0, Prop::kCursor, static_cast<int>(windows::Cursor::kNormal));
}

// ---------------------------------------------------------------------------
// Thumb

void BrowseList::ComputeThumbSteps() {
  const BrowseSort& s = sort();
  if (closing_ || s.steps == BrowseSteps::kNone) return;
  const RecordField field(*s_.file, s.locator);
  // The last record of the order, then the first.
  ReopenView(false);
  view_.Previous();
  std::int32_t error = di::ErrorCode();
  if (error == di::ErrRecordNotAvailable) return EndOfRange();
  if (error != 0) {
    ReadFailed();
    return;
  }
  const bool text = s.steps == BrowseSteps::kText;
  const std::string last_text = text ? field.Text() : std::string();
  const double last_number = text ? 0 : field.Number();
  ReopenView(true);
  view_.Next();
  error = di::ErrorCode();
  if (error == di::ErrRecordNotAvailable) return EndOfRange();
  if (error != 0) {
    ReadFailed();
    return;
  }
  const auto i = static_cast<std::size_t>(current_sort_ - 1);
  if (text) {
    const std::span<char> first = field.bytes();
    text_steps_[i].Set(std::string_view(first.data(), first.size()), last_text, first.size(),
                       KeyNoCase(s.key));
  } else {
    // The buffer is left holding the order's first record. ResetSort copies the selected row back
    // afterwards.
    numeric_steps_[i] = MakeNumericSteps(field.Number(), last_number);
  }
}

int BrowseList::ThumbOfRecord() const {
  const BrowseSort& s = sort();
  const auto i = static_cast<std::size_t>(current_sort_ - 1);
  const RecordField field(*s_.file, s.locator);
  // Maps the buffer's locator value onto a thumb position, using the current sort's steps.
  if (s.steps == BrowseSteps::kNumeric) return NumericThumb(numeric_steps_[i], field.Number());
  const std::span<char> key = field.bytes();
  return text_steps_[i].Thumb(std::string_view(key.data(), key.size()), KeyNoCase(s.key));
}

void BrowseList::ShowThumb() { w_.Set(s_.list, Prop::kVScrollPos, thumb_); }

void BrowseList::EndOfRange() {
  // The value is written back only when the list has a range, the sort is ranged, and
  // end_sets_source is on.
  if (!s_.range || !sort().ranged || !s_.range->end_sets_source) return;
  RecordField(*s_.range->source, s_.range->source_field).SetText(range_value_.view());
}

// ---------------------------------------------------------------------------
// Refresh

void BrowseList::ResetSort() {
  // Whether the record holds the selected row as this starts; anything
  // read below puts another record there.
  bool record_holds_selected = record_holds_selected_;
  // Cleared at once, so the flag never outlives the redisplay that set it.
  record_holds_selected_ = false;
  if (closing_) return;
  last_sort_ = current_sort_;
  reset_required_ = false;
  current_sort_ =
      s_.sheet != 0 ? std::clamp(w_.Choice(s_.sheet), 1, static_cast<int>(s_.sorts.size())) : 1;
  const bool ranged = sort().ranged && s_.range;
  auto source = [this] {
    const std::span<char> bytes = RecordField(*s_.range->source, s_.range->source_field).bytes();
    return std::string_view(bytes.data(), bytes.size());
  };
  // For a ranged sort, a change in the source field's value since the last fill forces a reset
  // even when the sort is the same.
  if (ranged && current_sort_ == last_sort_ && source() != range_value_.view()) {
    reset_required_ = true;
  }
  const bool only_forced = current_sort_ == last_sort_ && !reset_required_ && p_.ForceRefresh;
  if (only_forced && stamp_.Unchanged(current_sort_, range_value_.view(), rows_, selected_)) {
    // Reading again would give this very page (the GainFocus that follows
    // the first display): only the thumb of an order without steps is
    // set as a forced refresh sets it.
    if (sort().steps == BrowseSteps::kNone) {
      thumb_ = rows_.count() < RowsShown() ? 0 : kThumbSteps / 2;
    }
  } else if (current_sort_ != last_sort_ || reset_required_ || p_.ForceRefresh) {
    record_holds_selected = false;
    if (current_sort_ != last_sort_) warned_sort_ = 0;
    if (ranged) range_value_ = source();
    // Puts the selected record, or the row's copy, into the buffer. The by-value locate below then
    // finds that same record in the new order.
    GetSelected();  // a row gone elsewhere: relocate around its copy, no box
    if (closing_) return;
    // The page is filled from the start on the first refresh, unless the procedure was called to
    // select, and again whenever the range changed.
    const bool from_start = (last_sort_ == 0 && p_.LocalRequest != kRequestSelect) ||
                            (last_sort_ != 0 && reset_required_);
    if (from_start) {
      // The page's fill opens the view at the order's start itself.
      rows_.rows().clear();
      refresh_mode_ = kRefreshFromStart;
      FillPage();
      PostNewSelection();
    } else {
      // The same record stays selected: in the new order, after changes
      // made elsewhere, or (request 4) the caller's.
      ReopenView(true);
      locate_mode_ = kLocateByValue;
      LocateRecord();
    }
    if (sort().steps == BrowseSteps::kNone) {
      thumb_ = from_start || rows_.count() < RowsShown() ? 0 : kThumbSteps / 2;
    }
    ComputeThumbSteps();
    if (from_start && !closing_) {
      // Only a page filled from the start is stamped, so only that exact page can skip the next
      // forced refresh.
      stamp_.FilledFromStart(current_sort_, range_value_.view(), rows_, selected_);
    } else {
      stamp_.Forget();
    }
  }
  // The thumb steps read the order's ends: the buffer holds the selected
  // row again afterwards.
  if (!rows_.empty() && !record_holds_selected) RowToRecord(selected_);
}

void PrepareSelectButton(Procedure& p, int button) {
  windows::WindowModel& w = p.window();
  // Request 4 is the select request.
  if (p.LocalRequest == kRequestSelect) {
    w.Unhide(button);
    w.Set(button, Prop::kDefault, 1);
    w.Enable(button);
  } else {
    w.Hide(button);
    w.Disable(button);
  }
}

void InstallBrowseRedisplay(Procedure& p, std::vector<BrowseList*> lists) {
  // Every list is brought up to date before any thumb is set.
  p.SetBeforeRedisplay([lists = std::move(lists)] {
    for (BrowseList* list : lists) list->ResetSort();
    for (BrowseList* list : lists) list->ShowThumb();
  });
}

}  // namespace sitlog

// The list's Insert, Change and Delete: the update procedure is called on
// the selected row (read again first), then the list shows the record the
// form left, or the page as it was.

#include "app/browse/browse_list.h"

#include "app/browse/record_field.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_state.h"

namespace sitlog {

void BrowseList::ButtonAccepted(int button) {
  const SelectedRecord found = GetSelected();
  if (found == SelectedRecord::kFailed)
    return;  // warning `kRecordRetrievalError` (35) shown; the action is not run
  if (button == s_.insert_button) {
    // A row gone elsewhere does not matter to an insert.
    BrowseInsert();
    return;
  }
  if (found == SelectedRecord::kGone) {
    // The file's current record is not the row's: no form may write or
    // delete through it.
    ChangedElsewhere();
    return;
  }
  if (button == s_.change_button) {
    BrowseChange();
  } else {
    BrowseDelete();
  }
}

void BrowseList::ChangedElsewhere() {
  // Code 0 picks the warning's form "This record was changed by another
  // station."
  di::ClearError();
  StandardWarning(Warning::kUpdateOperationError);
  p_.ForceRefresh = true;
  p_.RedisplayWindow();
}

void BrowseList::CallUpdateForm() {
  view_.Close();
  p_.LocalResponse = CallProcedure(p_.LocalRequest, s_.update);
  ReopenView(true);
}

void BrowseList::BrowseInsert() {
  records::FileGet(*s_.file, 0);  // no record 0: only the current record is forgotten
  records::ClearRecord(*s_.file);
  if (!s_.file->memo_name().empty()) records::BlankMemo(*s_.file, 0);
  if (s_.range && sort().ranged) {
    RecordField(*s_.file, s_.range->field).SetText(range_value_.view());
  }
  InsertOrChange(kRequestInsert);
}

void BrowseList::BrowseChange() { InsertOrChange(kRequestChange); }

void BrowseList::InsertOrChange(std::int32_t request) {
  p_.LocalRequest = request;
  CallUpdateForm();
  if (p_.LocalResponse == kResponseCompleted) {
    // The form left the written record current: show it in its place.
    locate_mode_ = kLocateAtRecord;
    LocateRecord();
  } else {
    refresh_mode_ = kRefreshKeepPage;
    FillPage();
  }
  CommonEnd();
}

void BrowseList::BrowseDelete() {
  p_.LocalRequest = kRequestDelete;
  CallUpdateForm();
  if (p_.LocalResponse == kResponseCompleted && selected_ >= 1 && selected_ <= rows_.count()) {
    rows_.rows().erase(static_cast<std::size_t>(selected_ - 1));
  }
  refresh_mode_ = kRefreshKeepPage;
  FillPage();
  CommonEnd();
}

void BrowseList::CommonEnd() {
  ComputeThumbSteps();
  PostNewSelection();
  w_.Select(s_.list);
  p_.LocalRequest = p_.OriginalRequest;
  p_.LocalResponse = kResponseCancelled;
  p_.RedisplayWindow();
}

}  // namespace sitlog

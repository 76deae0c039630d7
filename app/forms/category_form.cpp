/*
 * Holds the steps the category forms share around writing and deleting a record. WriteWithRetry is
 * the loop every update and delete goes through; WriteCategory and DeleteAsked build on it.
 * StartWrite begins a form's OK path, and EndWrite turns the WriteAnswer into the window's
 * response and its closing. AddFormRecord turns a failed ADD into either the duplicate-key warning
 * or the insert warning.
 */
#include "app/forms/category_form.h"

#include "app/data/globals.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/kept_error.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

namespace button = windows::button;

void SetCursor(windows::WindowModel* w, windows::Cursor cursor) {
  if (w != nullptr) w->Set(0, windows::Prop::kCursor, static_cast<int>(cursor));
}

// Fails as a write under WATCH fails when another station changed the
// record: warning `kUpdateOperationError` (15) in its "changed by another station" form.
int ChangedElsewhere() {
  // The error code is set before the warning so it shows that form, and the 1 counts as a failed
  // write in WriteWithRetry.
  di::SetErrorCode(di::ErrRecordChangedByAnotherStation);
  StandardWarning(Warning::kUpdateOperationError);
  return 1;
}

}  // namespace

WriteAnswer WriteWithRetry(const std::function<int()>& write, Warning retry_warning,
                           windows::WindowModel* w) {
  for (;;) {
    // The wait cursor is shown only while `write` runs, not while the retry question is open.
    SetCursor(w, windows::Cursor::kWait);
    const int failed = write();
    SetCursor(w, windows::Cursor::kNormal);
    if (failed == 0) return WriteAnswer::kDone;
    const int answer = StandardWarning(retry_warning);
    if (answer == button::Yes) continue;
    // Any answer other than Yes or No, such as Cancel, keeps the form open.
    return answer == button::No ? WriteAnswer::kGiveUp : WriteAnswer::kStay;
  }
}

void StartWrite(Procedure& p) {
  if (p.OriginalRequest == kRequestInsert || p.OriginalRequest == kRequestChange) {
    p.window().Select();
  } else {
    runtime::Post(windows::event::Completed, 0, 0);
  }
}

void EndWrite(Procedure& p, WriteAnswer answer) {
  // kGiveUp closes the window but leaves LocalResponse as it was; only kDone sets it.
  if (answer == WriteAnswer::kStay) return;
  if (answer == WriteAnswer::kDone) p.LocalResponse = kResponseCompleted;
  runtime::Post(windows::event::CloseWindow, 0, 0);
}

std::int32_t DeleteAsked(const std::function<int()>& remove) {
  if (StandardWarning(Warning::kConfirmDelete) != button::Ok) return kResponseCancelled;
  // No window is passed, so no cursor changes; a Cancel at the retry question counts as not
  // deleted, just as No does.
  return WriteWithRetry(remove, Warning::kRetryDelete, nullptr) == WriteAnswer::kDone
             ? kResponseCompleted
             : kResponseCancelled;
}

bool AddFormRecord(const GlobalFile& file, records::KeyRef key, std::string_view key_name) {
  records::FileAdd(file);
  // Kept in a local because the calls below set their own error code.
  const std::int32_t error = di::ErrorCode();
  if (error == 0) return true;
  // Kept before FileCheckDuplicate runs, so the insert warning can still report the ADD's own
  // error.
  KeepCurrentError();  // DUPLICATE below sets its own error
  if (error == di::ErrCreatesDuplicateKey && records::FileCheckDuplicate(key)) {
    ClearKeptError();
    StandardWarning(Warning::kDuplicateKeyError, key_name);
    return false;
  }
  StandardWarning(Warning::kRecordInsertError);
  return false;
}

WriteAnswer WriteCategory(std::int32_t request, windows::WindowModel& w, int name_prompt,
                          bool changed_elsewhere) {
  if (runtime::Clip(CAT().Category.view()).empty()) {
    // A blank name has no entry in the optional name key: no list would
    // ever show the category, and nothing could change or delete it.
    windows::Message("You must enter a category name.", "Information Required");
    w.Select(name_prompt);
    return WriteAnswer::kStay;
  }
  if (request == kRequestInsert) {
    if (AddFormRecord(Categories(), CAT_K_Category(), "Category")) return WriteAnswer::kDone;
    w.Select(name_prompt);
    return WriteAnswer::kStay;
  }
  const WriteAnswer answer =
      WriteWithRetry([&] { return changed_elsewhere ? ChangedElsewhere() : RIUpdateCategory(); },
                     Warning::kRetryChange, &w);
  if (answer == WriteAnswer::kStay) {
    // Redisplayed on a stay so the window shows the record as it now stands before the focus
    // returns to the name.
    w.Display();
    w.Select(name_prompt);
  }
  return answer;
}

}  // namespace sitlog

#pragma once
// What the category forms share, written once: the delete path that opens
// no window, the write on EVENT:Completed with its checks and retry loops,
// and the one rule for any form's ADD. The category form of the category
// browse and the category form for imports run the same steps; only their
// windows differ.
//
// REQUIRES: on a procedure thread holding the run baton, with the form's
// files open; the record to delete or write is in CAT: and, for a change
// or delete, the file's current record, read again under WATCH.

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "app/standard/standard_warning.h"
#include "platform/windows/window_model.h"

namespace sitlog {

// What a retried write came to.
enum class WriteAnswer {
  kDone,    // it worked
  kGiveUp,  // the user answered No: the form closes, response 2
  kStay,    // the user answered Cancel: the form stays open
};

// Runs `write` (0 done, else failed after its own warning) with the wait
// cursor on `w` (null: none), and on failure asks warning `retry_warning`
// (kRetryChange for a change, kRetryDelete for a delete): Yes tries again.
WriteAnswer WriteWithRetry(const std::function<int()>& write, Warning retry_warning,
                           windows::WindowModel* w);

// OK of a form: for an insert or a change the window's accept-all pass,
// which posts EVENT:Completed when every control passes; otherwise
// EVENT:Completed at once.
void StartWrite(Procedure& p);
// After the write on EVENT:Completed: done closes the window with
// response 1, No at the retry question closes it with response 2, Cancel
// keeps it open.
void EndWrite(Procedure& p, WriteAnswer answer);

// The delete path of a form that opens no window for a delete: warning `kConfirmDelete` (32),
// then `remove`, retried through warning `kRetryDelete` (18). Answers the form's response: 1
// deleted, 2 not.
std::int32_t DeleteAsked(const std::function<int()>& remove);

// ADD of a form's record. Answers true when it was added. On `ErrCreatesDuplicateKey` (40)
// with another record of that key (DUPLICATE): warning `kDuplicateKeyError` (24) naming
// `key_name`; on any other failure, also 40 without such a record
// (another thread removed it in between): warning `kRecordInsertError` (14) with the error text.
bool AddFormRecord(const GlobalFile& file, records::KeyRef key, std::string_view key_name);

// The category forms' write on EVENT:Completed for request 1 (ADD) or 2
// (the referential-integrity update, retried through warning `kRetryChange` (16)). A blank
// name is refused with a message before anything is written. A change made
// elsewhere to the category since its caller read it (`changed_elsewhere`)
// fails as the update's own check would: warning `kUpdateOperationError` (15), then warning
// `kRetryChange` (16). After a refusal or a failed ADD the focus goes to `name_prompt`.
WriteAnswer WriteCategory(std::int32_t request, windows::WindowModel& w, int name_prompt,
                          bool changed_elsewhere);

}  // namespace sitlog

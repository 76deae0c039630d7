#include "app/import/record_import_sink.h"

#include <chrono>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/rules/referential_integrity.h"
#include "app/standard/kept_error.h"
#include "app/standard/procedure.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

// How long a batch waits for the files, as every frame of the program does.
constexpr std::intptr_t kLockSeconds = 2;

// LOGOUT over both files in the program's fixed order. A frame of another
// thread of this process is waited out for the same two seconds.
std::int32_t BeginFrame() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLockSeconds);
  for (;;) {
    const std::int32_t code = records::Logout(kLockSeconds, Categories(), SITLOG());
    if (code != di::ErrLogoutAlreadyActive || std::chrono::steady_clock::now() >= deadline) {
      return code;
    }
    di::WaitBetweenAttempts();
  }
}

}  // namespace

RecordImportSink::~RecordImportSink() {
  if (in_batch_) EndBatch();
}

ImportSink::Added RecordImportSink::Add(const ImportedLocation& l, std::int64_t* pointer,
                                        std::string* error) {
  if (stopped_) return Added::kStopped;
  records::ClearRecord(SITLOG());
  LocationRecord& r = URL();
  r.Location = l.location;
  r.Description = l.description;
  r.Category = l.category;
  r.Keyword = l.keyword;
  SetMemoText(SITLOG(), l.site_info);
  records::FileAdd(SITLOG());
  const std::int32_t code = di::ErrorCode();
  if (code == di::ErrCreatesDuplicateKey) return Added::kAlreadyStored;
  if (code != 0) {
    *error = di::ErrorMessage();
    return Added::kFailed;
  }
  *pointer = static_cast<std::int64_t>(records::FileGetPointer(SITLOG()));
  return Added::kAdded;
}

bool RecordImportSink::SetSiteInfo(std::int64_t pointer, std::string_view site_info) {
  if (stopped_) return false;
  // Read by its pointer first: the buffer may hold another location.
  records::FileGet(SITLOG(), static_cast<std::intptr_t>(pointer));
  if (di::ErrorCode() != 0) return Fail(Warning::kRecordRetrievalError, SITLOG().label());
  SetMemoText(SITLOG(), site_info);
  records::FilePut(SITLOG());
  if (di::ErrorCode() != 0) return Fail(Warning::kUpdateOperationError, SITLOG().label());
  return true;
}

bool RecordImportSink::EnsureCategory(std::string_view name) {
  if (stopped_) return false;
  records::ClearRecord(Categories());
  CAT().Category = name;
  records::FileGetByKey(CAT_K_Category());
  const std::int32_t code = di::ErrorCode();
  if (code == 0) return true;
  if (code != di::ErrRecordNotFound && code != di::ErrRecordNotAvailable) {
    return Fail(Warning::kRecordRetrievalError, Categories().label());
  }
  records::ClearRecord(Categories());
  CAT().Category = name;
  SetMemoText(Categories(), "");
  records::FileAdd(Categories());
  // Another station may have added it since the lookup.
  const std::int32_t added = di::ErrorCode();
  if (added != 0 && added != di::ErrCreatesDuplicateKey)
    return Fail(Warning::kUpdateOperationError, Categories().label());
  return true;
}

std::optional<std::string> RecordImportSink::AskCategory(const ImportedLocation& l,
                                                         std::string_view guess) {
  if (!ask_ || stopped_) return std::nullopt;
  // The dialog shows the location through the location record.
  records::ClearRecord(SITLOG());
  URL().Location = l.location;
  URL().Description = l.description;
  std::int32_t response = kResponseCancelled;
  WithBatchCommitted([&] { response = CallProcedure(kRequestSelect, [&] { ask_(guess); }); });
  if (response != kResponseCompleted) return std::nullopt;
  return CAT().Category.str();
}

bool RecordImportSink::BeginBatch() {
  if (stopped_) return false;
  if (in_batch_) return true;
  for (;;) {
    if (BeginFrame() == 0) break;
    // The files are busy: the frame's warning, then the question whether
    // to try again, as the forms ask it.
    KeepCurrentError();
    StandardWarning(Warning::kTransactionFramingError, "Update", SITLOG().label());
    if (StandardWarning(Warning::kRetryChange) != windows::button::Yes) {
      stopped_ = true;
      return false;
    }
  }
  in_batch_ = true;
  // Both files' write access now, in the frame's order, so that no write
  // of the batch waits for one file while it holds the other.
  records::FileCountRecords(Categories());
  records::FileCountRecords(SITLOG());
  return true;
}

bool RecordImportSink::EndBatch() {
  if (!in_batch_) return true;
  in_batch_ = false;
  if (records::Commit() == 0) return true;
  // Both files are as they were before the batch.
  SaveErrorState();
  stopped_ = true;
  StandardWarning(Warning::kUpdateOperationError, SITLOG().label());
  return false;
}

bool RecordImportSink::WithBatchCommitted(const std::function<void()>& show) {
  const bool was_in_batch = in_batch_;
  if (!EndBatch()) return false;
  show();
  return !was_in_batch || BeginBatch();
}

bool RecordImportSink::Fail(Warning warning, std::string_view label) {
  // The error is kept before the rollback, which would post its own.
  in_batch_ = false;
  SaveErrorState();
  stopped_ = true;
  StandardWarning(warning, label);
  return false;
}

}  // namespace sitlog

#include "app/import/record_import_sink.h"

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/windows/modal.h"

namespace sitlog {

RecordImportSink::~RecordImportSink() {
  if (streaming_) EndBatch();
}

ImportSink::Added RecordImportSink::Add(const ImportedLocation& l, std::int64_t* pointer,
                                        std::string* error) {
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

void RecordImportSink::SetSiteInfo(std::int64_t pointer, std::string_view site_info) {
  // Read by its pointer first: the buffer may hold another location.
  records::FileGet(SITLOG(), static_cast<std::intptr_t>(pointer));
  if (di::ErrorCode() != 0) return;
  SetMemoText(SITLOG(), site_info);
  records::FilePut(SITLOG());
}

void RecordImportSink::EnsureCategory(std::string_view name) {
  records::ClearRecord(Categories());
  CAT().Category = name;
  records::FileGetByKey(CAT_K_Category());
  const std::int32_t code = di::ErrorCode();
  if (code != di::ErrRecordNotFound && code != di::ErrRecordNotAvailable) return;
  records::ClearRecord(Categories());
  CAT().Category = name;
  SetMemoText(Categories(), "");
  records::FileAdd(Categories());
}

std::optional<std::string> RecordImportSink::AskCategory(const ImportedLocation& l,
                                                         std::string_view guess) {
  if (!ask_) return std::nullopt;
  // The dialog shows the location through the location record.
  records::ClearRecord(SITLOG());
  URL().Location = l.location;
  URL().Description = l.description;
  std::int32_t response = kResponseCancelled;
  WithBatchCommitted([&] { response = CallProcedure(kRequestSelect, [&] { ask_(guess); }); });
  if (response != kResponseCompleted) return std::nullopt;
  return CAT().Category.str();
}

void RecordImportSink::BeginBatch() {
  if (streaming_) return;
  records::FileStream(SITLOG());
  records::FileStream(Categories());
  streaming_ = true;
}

void RecordImportSink::EndBatch() {
  if (!streaming_) return;
  streaming_ = false;
  std::string failed;
  for (const GlobalFile* file : {&SITLOG(), &Categories()}) {
    records::FileFlush(*file);
    if (di::ErrorCode() != 0 && failed.empty()) failed = di::ErrorMessage();
  }
  if (!failed.empty()) windows::Stop(failed + " adding location");
}

void RecordImportSink::WithBatchCommitted(const std::function<void()>& show) {
  const bool was_streaming = streaming_;
  EndBatch();
  show();
  if (was_streaming) BeginBatch();
}

}  // namespace sitlog

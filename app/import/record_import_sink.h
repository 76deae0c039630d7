#pragma once
// The import's sink over this thread's Categories and SITLOG.
//
// A batch (one timer slice of the import) is one transaction frame over
// both files, taken in the order every frame over them takes (Categories,
// then SITLOG) and committed at the batch's end, before any box or
// question, and before the run ends:
//  - a crash loses at most one batch, and never leaves a location whose
//    category has no record (both files commit together);
//  - no file's write access is waited for while the other's is held, so
//    two stations importing into one folder take turns instead of waiting
//    on each other for ever;
//  - no lock is held while the user decides.
// Files that cannot be had within the usual two seconds give the
// transaction warning and the question whether to try again; No or Cancel
// stops the run. Outside a batch (the clipboard monitor) every write
// commits on its own.
//
// Every write is checked: a failed read, change or category add rolls the
// batch back, shows the standard warning naming the file and stops the
// sink (every later call answers kStopped or false).
//
// REQUIRES: both files open on this thread; used under the run baton.

#include <functional>
#include <string>
#include <string_view>

#include "app/import/import_sink.h"
#include "app/standard/standard_warning.h"

namespace sitlog {

class RecordImportSink : public ImportSink {
 public:
  // `ask` asks the user (empty: never called).
  explicit RecordImportSink(std::function<void(std::string_view)> ask) : ask_(std::move(ask)) {}
  RecordImportSink(const RecordImportSink&) = delete;
  RecordImportSink& operator=(const RecordImportSink&) = delete;
  // Commits an open batch.
  ~RecordImportSink() override;

  Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string* error) override;
  bool SetSiteInfo(std::int64_t pointer, std::string_view site_info) override;
  bool EnsureCategory(std::string_view name) override;
  std::optional<std::string> AskCategory(const ImportedLocation& l,
                                         std::string_view guess) override;

  // Starts a batch. False when the sink is stopped, or the files could not
  // be had and the user chose not to try again (the sink then stops).
  bool BeginBatch();
  // Commits the batch. False when the commit failed: warning `kUpdateOperationError` (15) was shown
  // and the sink stops. Nothing to do (true) outside a batch.
  bool EndBatch();
  // A box the user must answer: the batch is committed first and begins
  // again afterwards. False when either failed (the sink stopped).
  bool WithBatchCommitted(const std::function<void()>& show);

  // A write failed or the user gave up waiting for the files.
  bool stopped() const { return stopped_; }

 private:
  // Rolls the batch back, shows `warning` naming `label` with the
  // error kept from before the rollback, and stops the sink. False.
  bool Fail(Warning warning, std::string_view label);

  std::function<void(std::string_view)> ask_;
  bool in_batch_ = false;
  bool stopped_ = false;
};

}  // namespace sitlog

#pragma once
// The import's sink over this thread's SITLOG and Categories. Each timer
// event's adds run in STREAM mode and are FLUSHed at the event's end and
// before any box or question, so a crash loses at most one event's adds
// and no lock is held while the user decides.
//
// REQUIRES: both files open on this thread; used under the run baton.

#include <functional>
#include <string>

#include "app/import/import_sink.h"

namespace sitlog {

class RecordImportSink : public ImportSink {
 public:
  // `ask` asks the user (empty: never called).
  explicit RecordImportSink(std::function<void(std::string_view)> ask) : ask_(std::move(ask)) {}
  RecordImportSink(const RecordImportSink&) = delete;
  RecordImportSink& operator=(const RecordImportSink&) = delete;
  ~RecordImportSink() override;

  Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string* error) override;
  void SetSiteInfo(std::int64_t pointer, std::string_view site_info) override;
  void EnsureCategory(std::string_view name) override;
  std::optional<std::string> AskCategory(const ImportedLocation& l,
                                         std::string_view guess) override;

  // Starts a timer event's batch of adds.
  void BeginBatch();
  // Commits the batch; a failed commit is shown (STOP). Nothing to do
  // outside a batch.
  void EndBatch();
  // A box the user must answer: the batch is committed first and goes on
  // afterwards.
  void WithBatchCommitted(const std::function<void()>& show);

 private:
  std::function<void(std::string_view)> ask_;
  bool streaming_ = false;
};

}  // namespace sitlog

#include "app/import/import_file.h"

#include <chrono>
#include <optional>
#include <string>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/import/line_reader.h"
#include "app/import/location_extractor.h"
#include "app/import/record_import_sink.h"
#include "app/standard/checked_open.h"
#include "app/standard/procedure.h"
#include "app/standard/procedure_table.h"
#include "app/standard/progress_process.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// The extractor over the input's lines, as the progress window drives it.
class ImportWork : public ProcessWork {
 public:
  ImportWork(ImportSettings settings, RecordImportSink& sink, std::chrono::milliseconds slice_time)
      : settings_(std::move(settings)),
        slice_time_(slice_time),
        sink_(sink),
        extractor_(sink, settings_.kind, settings_.method, settings_.category,
                   [this](const std::string& text) {
                     sink_.WithBatchCommitted([&] { windows::Stop(text); });
                   }) {}

  StepResult Begin() override {
    if (settings_.kind == ImportKind::kUnknown) {
      windows::Message("\"" + settings_.type + "\" is not a type of file to import.", "Import",
                       windows::Icon::kExclamation);
      return StepResult::kFailed;
    }
    if (const os::OsError e = reader_.Open(settings_.name); e != 0) {
      ShowOpenError(settings_.name, di::ErrorMessageFor(di::kSystemErrorBase + e));
      return StepResult::kFailed;
    }
    total_ = reader_.size();
    return ReadNext();
  }

  StepResult Step(std::int64_t budget) override { return Slice(budget); }

  std::int64_t Done() const override { return done_; }
  std::int64_t Total() const override { return total_; }
  void Finish() override {
    sink_.EndBatch();
    reader_.Close();
  }

  std::int64_t too_long() const { return extractor_.too_long(); }

 private:
  using Clock = std::chrono::steady_clock;

  bool Stopped() const { return extractor_.stopped() || sink_.stopped(); }

  // The next transaction begins no sooner than the hundredth after the
  // last one ended: a station waiting for the files tries again every
  // hundredth, and without the pause it would find them taken every time
  // until its wait runs out.
  void LetOtherStationsIn() {
    if (!files_free_from_) return;
    const std::int64_t due = *files_free_from_ + 1;
    while (runtime::CurrentClock().MonotonicHundredths() < due) {
      if (runtime::Wait("between two transactions of the import", due) !=
          runtime::WaitResult::kTimedOut) {
        break;
      }
    }
  }

  // Whether the slice's lines and the commit they will need fill its
  // time. A commit writes what the lines changed, so it is guessed to take
  // what the last one took for as much work; before any was measured, as
  // long as the lines themselves.
  bool TimeIsUp(Clock::time_point start) const {
    const Clock::duration work = Clock::now() - start;
    Clock::duration commit = work;
    if (last_work_.count() > 0) commit = last_commit_ * work.count() / last_work_.count();
    return work + commit >= slice_time_;
  }

  // One transaction: lines until the budget or the time is spent, then
  // the commit.
  StepResult Slice(std::int64_t budget) {
    LetOtherStationsIn();
    const Clock::time_point start = Clock::now();
    if (!sink_.BeginBatch()) return StepResult::kFailed;
    std::int64_t this_cycle = 0;
    StepResult r = StepResult::kMore;
    do {
      extractor_.HandleLine(line_);
      if (Stopped()) break;
      const std::int64_t before = done_;
      r = ReadNext();
      this_cycle += done_ - before;
    } while (r == StepResult::kMore && this_cycle < budget && !TimeIsUp(start));
    if (r != StepResult::kMore && !Stopped()) extractor_.Finish();
    const Clock::time_point commit_start = Clock::now();
    const bool committed = sink_.EndBatch();
    last_commit_ = Clock::now() - commit_start;
    last_work_ = commit_start - start;
    files_free_from_ = runtime::CurrentClock().MonotonicHundredths();
    if (!committed || Stopped()) return StepResult::kFailed;
    return r;
  }

  StepResult ReadNext() {
    std::int64_t bytes = 0;
    switch (reader_.Next(&line_, &bytes)) {
      case LineReader::Read::kLine:
        done_ += bytes;
        return StepResult::kMore;
      case LineReader::Read::kEnd:
        return StepResult::kDone;
      case LineReader::Read::kError:
        break;
    }
    // Lines already handled stay stored; the box names the input.
    extractor_.Finish();
    sink_.WithBatchCommitted([&] {
      di::NoteSystemError(reader_.error());
      di::SetErrorCode(0);
      StandardWarning(Warning::kRecordRetrievalError, settings_.name);
    });
    return StepResult::kFailed;
  }

  ImportSettings settings_;
  std::chrono::milliseconds slice_time_;
  RecordImportSink& sink_;
  LocationExtractor extractor_;
  LineReader reader_;
  std::string line_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  Clock::duration last_commit_{};
  Clock::duration last_work_{};                  // the lines of the slice that made it
  std::optional<std::int64_t> files_free_from_;  // when the last transaction ended
};

}  // namespace

std::string TooLongLocationsText(std::int64_t count) {
  if (count == 1) {
    return "1 location was passed over: it is longer than the 255 characters a location can "
           "hold.";
  }
  return std::to_string(count) +
         " locations were passed over: each is longer than the 255 characters a location can "
         "hold.";
}

ImportSettings SnapshotImportSettings() {
  const SharedGlobals& g = Globals();
  ImportSettings s;
  s.name = g.ImportName;
  s.type = g.ImportType.str();
  s.kind = ImportKindOf(s.type);
  s.method = CategoryMethodOf(g.ImportCategories.str());
  s.category = CAT().Category.str();
  return s;
}

void ImportFileWithBudget(std::int64_t bytes_per_cycle, ImportRunFigures* figures,
                          std::chrono::milliseconds slice_time) {
  Procedure p("ImportFile", {&Categories(), &SITLOG()});
  // Taken once: another window's OK may change the globals while this run
  // waits between timer events.
  ImportSettings settings = SnapshotImportSettings();
  p.OpenFiles();
  RecordImportSink sink(Procedures().ask_category);
  ImportWork work(std::move(settings), sink, slice_time);
  p.LocalResponse = RunProgressProcess(
      work,
      ProgressOptions{.upper_text = "Importing", .budget = bytes_per_cycle, .figures = figures});
  if (work.too_long() > 0) {
    windows::Message(TooLongLocationsText(work.too_long()), "Import", windows::Icon::kAsterisk);
  }
}

void ImportFile() { ImportFileWithBudget(kImportWholeSlice); }

}  // namespace sitlog

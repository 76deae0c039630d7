#include "app/import/import_file.h"

#include <string>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/frame/procedure_table.h"
#include "app/import/line_reader.h"
#include "app/import/location_extractor.h"
#include "app/import/record_import_sink.h"
#include "app/standard/checked_open.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// The extractor over the input's lines, as the progress window drives it.
class ImportWork : public ProcessWork {
 public:
  ImportWork(ImportSettings settings, RecordImportSink& sink)
      : settings_(std::move(settings)),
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

 private:
  StepResult Slice(std::int64_t budget) {
    sink_.BeginBatch();
    std::int64_t this_cycle = 0;
    StepResult r = StepResult::kMore;
    while (r == StepResult::kMore && this_cycle < budget) {
      extractor_.HandleLine(line_);
      const std::int64_t before = done_;
      r = ReadNext();
      this_cycle += done_ - before;
    }
    if (r != StepResult::kMore) extractor_.Finish();
    sink_.EndBatch();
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
      StandardWarning(35, settings_.name);
    });
    return StepResult::kFailed;
  }

  ImportSettings settings_;
  RecordImportSink& sink_;
  LocationExtractor extractor_;
  LineReader reader_;
  std::string line_;
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
};

}  // namespace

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

void ImportFileWithBudget(std::int64_t bytes_per_cycle, ImportRunFigures* figures) {
  Procedure p("ImportFile", {&Categories(), &SITLOG()});
  // Taken once: another window's OK may change the globals while this run
  // waits between timer events.
  ImportSettings settings = SnapshotImportSettings();
  p.OpenFiles();
  RecordImportSink sink(Procedures().ask_category);
  ImportWork work(std::move(settings), sink);
  p.LocalResponse = RunProgressProcess(
      work,
      ProgressOptions{.upper_text = "Importing", .budget = bytes_per_cycle, .figures = figures});
}

void ImportFile() { ImportFileWithBudget(kImportBytesPerCycle); }

}  // namespace sitlog

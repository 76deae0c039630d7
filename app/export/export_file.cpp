/*
 * Runs the export as a progress process. ExportFileWithBudget takes a snapshot of the settings,
 * refuses unusable ones with a message, opens three files through its Procedure, and hands an
 * ExportWriter wrapped in ExportWork to RunProgressProcess. That run's answer becomes the
 * procedure's response. ExportWork only forwards each ProcessWork call to the writer: it passes
 * the snapshot to Begin and reports progress as bytes read against bytes total.
 */
#include "app/export/export_file.h"

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/export/export_writer.h"
#include "app/export/record_export_io.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/picture.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// The writer as the progress window drives it.
class ExportWork : public ProcessWork {
 public:
  // Holds the writer by reference, so the writer must outlive this object. In ExportFileWithBudget
  // both are locals, with the writer declared first.
  ExportWork(ExportWriter& writer, ExportSettings settings)
      : writer_(writer), settings_(std::move(settings)) {}
  StepResult Begin() override { return writer_.Begin(settings_); }
  StepResult Step(std::int64_t budget) override { return writer_.Step(budget); }
  std::int64_t Done() const override { return writer_.bytes_read(); }
  std::int64_t Total() const override { return writer_.bytes_total(); }
  void Finish() override { writer_.Finish(); }

 private:
  ExportWriter& writer_;
  ExportSettings settings_;
};

}  // namespace

ExportSettings SnapshotExportSettings() {
  const SharedGlobals& g = Globals();
  ExportSettings s;
  s.name = g.ExportName;
  s.type = g.ExportType.str();
  s.categories = g.ExportCategories.str();
  // The category comes from this thread's category record, not from the shared globals.
  s.category = CAT().Category.str();
  // Any nonzero global counts as on.
  s.site_info = g.ExportSiteInfo != 0;
  s.ratings = g.ExportRatings != 0;
  // Today's date is formatted under the picture "@d4" once per snapshot, so a run crossing
  // midnight keeps its starting date.
  s.date_text = runtime::Picture::Read("@d4")->Format(runtime::Today());
  return s;
}

void ExportFileWithBudget(std::int64_t bytes_per_cycle, ProgressFigures* figures) {
  Procedure p("ExportFile", {&CatHTML(), &Categories(), &SITLOG()});
  // Taken once: another thread may change the globals while this run
  // waits between timer events.
  const ExportSettings settings = SnapshotExportSettings();
  // The check runs before OpenFiles, so a refused export touches no file.
  if (const std::string problem = ExportSettingsProblem(settings); !problem.empty()) {
    windows::Message(problem, "Export", windows::Icon::kExclamation);
    return;  // answer 2
  }
  p.OpenFiles();
  RecordLocationSource source;
  RecordSnippets snippets;
  FileSinks sinks;
  ExportWriter writer(source, snippets, sinks,
                      [](const std::string& text) { windows::Stop(text); });
  ExportWork work(writer, settings);
  // `bytes_per_cycle` caps the location bytes written per timer event. `figures`, when given, is
  // passed on to the progress run.
  p.LocalResponse = RunProgressProcess(
      work,
      ProgressOptions{.upper_text = "Exporting", .budget = bytes_per_cycle, .figures = figures});
}

void ExportFile() { ExportFileWithBudget(kExportBytesPerCycle); }

}  // namespace sitlog

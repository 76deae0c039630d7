/*
 * Loads a text file into lines for a viewer. LoadTextFile opens the file read-only and exclusively
 * under the shared viewer file name, and warns and returns at once if the open fails or the file
 * is empty. Otherwise it hands LoadWork to a progress process: LoadWork calls FileSet in Begin,
 * reads records in Step until its byte budget is used or the records run out, and closes the file
 * in Finish. Progress counts the bytes read against the file's size, and a read error shows a
 * warning and becomes kReadError whatever the progress response.
 */
#include "app/tools/text_load.h"

#include "app/data/globals.h"
#include "app/standard/progress_process.h"
#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/thread_files.h"
#include "platform/runtime/text.h"
#include "platform/windows/events.h"

namespace sitlog {
namespace {

// Read-only, and no other open while it is read.
constexpr std::intptr_t kReadExclusive = 0x10;
// Each record is taken as a fixed 255-byte buffer and clipped of trailing blanks, so at most 255
// bytes of a record become a line.
constexpr std::size_t kLineBytes = 255;

class LoadWork : public ProcessWork {
 public:
  LoadWork(records::FileInstance& file, const TextLoad& load, std::int64_t size,
           std::vector<std::string>* lines)
      : file_(file), load_(load), size_(size), lines_(lines) {}

  StepResult Begin() override {
    records::FileSet(records::FileRef(file_));
    return StepResult::kMore;
  }
  StepResult Step(std::int64_t budget) override {
    const records::FileRef ref(file_);
    std::int64_t this_event = 0;
    // The budget is in bytes and is checked before each read, so a step may overrun it by up to
    // one record.
    while (this_event < budget) {
      records::FileNext(ref);
      const std::int32_t code = di::ErrorCode();
      // Running out of records is the normal end of the file, not a failure.
      if (code == di::ErrRecordNotAvailable) return StepResult::kDone;
      if (code != 0) {
        // Not the end: the user must learn that lines are missing.
        failed_ = true;
        StandardWarning(Warning::kFileLoadError, load_.shown_name);
        return StepResult::kFailed;
      }
      const std::int64_t n = records::FileGetBytes(ref);
      this_event += n;
      done_ += n;
      lines_->emplace_back(runtime::Clip(std::string_view(file_.record(), kLineBytes)));
    }
    return StepResult::kMore;
  }
  std::int64_t Done() const override { return done_; }
  std::int64_t Total() const override { return size_; }
  void Finish() override { records::FileClose(records::FileRef(file_)); }

  bool failed() const { return failed_; }

 private:
  records::FileInstance& file_;
  const TextLoad& load_;
  std::int64_t size_;
  std::vector<std::string>* lines_;
  std::int64_t done_ = 0;
  bool failed_ = false;
};

}  // namespace

LoadOutcome LoadTextFile(records::FileInstance& file, const TextLoad& load,
                         std::vector<std::string>* lines) {
  // Emptied first, so a failed or cancelled load leaves only the lines read so far.
  lines->clear();
  const records::FileRef ref(file);
  // The name is shared by every viewer: set just before the OPEN, with
  // nothing between the two that lets another thread run.
  Globals().ViewerFileName = load.path;
  records::FileOpen(ref, kReadExclusive);
  if (di::ErrorCode() != 0) {
    StandardWarning(Warning::kFileLoadError, load.shown_name);
    return LoadOutcome::kNotOpened;
  }
  const std::int64_t size = records::FileGetBytes(ref);
  // An empty file is closed here, since no LoadWork is made to close it.
  if (size == 0) {
    records::FileClose(ref);
    StandardWarning(Warning::kEmptyFileLoad, load.shown_name);
    return LoadOutcome::kEmpty;
  }
  LoadWork work(file, load, size, lines);
  ProgressOptions options{
      .title = "Reading File",
      .upper_text = load.upper_text,
      .budget = kViewerBytesPerCycle,
      .lower_text =
          [&load](int percent, std::int64_t done) {
            std::string text = PercentText(percent);
            if (load.show_bytes) text += " (" + std::to_string(done) + ") bytes";
            return text;
          },
      .confirm_cancel =
          [&load] {
            return StandardWarning(Warning::kCancelLoad, load.shown_name) == windows::button::Ok;
          },
  };
  const std::int32_t response = RunProgressProcess(work, options);
  // A read error wins over the response, since the warning was already shown inside Step.
  if (work.failed()) return LoadOutcome::kReadError;
  // Any response other than completed counts as cancelled.
  return response == kResponseCompleted ? LoadOutcome::kLoaded : LoadOutcome::kCancelled;
}

}  // namespace sitlog

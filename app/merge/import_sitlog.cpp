/*
 * Shows the window that takes the name of another database's location file and, on OK, merges that
 * file's locations into SITLOG. ImportSITLOG loops over the window's events and keeps the typed
 * name in the shared WorkFileName. ImportURLProcessWithBudget reads that same global, opens SITLOG
 * through its procedure, then has a RecordCopy walk the source through MergeSource into a
 * FileCopyTarget under the progress process. Each record loses its site information on the way.
 * The name must be in WorkFileName before the run starts.
 */
#include "app/merge/import_sitlog.h"

#include <string>

#include "app/data/files.h"
#include "app/data/globals.h"
#include "app/data/views.h"
#include "app/merge/record_copy_io.h"
#include "app/standard/checked_open.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "os/chartable.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

using windows::ControlKind;
using Location = RecordWithMemo<LocationRecord>;

// Read only, deny none: the other database stays usable by its own
// program, and nothing here can change it.
constexpr std::intptr_t kSourceOpenMode = 0x40;

// The other database's location file, opened for the walk and closed
// after it; it is no use-counted file of the procedure.
class MergeSource : public FileCopySource<LocationRecord> {
 public:
  // Keeps the name for Open, which opens ImportLocations under it before the base class's own Open
  // runs.
  explicit MergeSource(std::string name)
      : FileCopySource(ImportLocations(), &ILOC, ImportURLProcessView(), name, false),
        name_(std::move(name)) {}

  // CheckedOpen's text is empty only when the open succeeded; any text makes Open answer false
  // with open_ still false, so a later Close leaves the file alone.
  bool Open(std::int64_t* total) override {
    if (!CheckedOpen(ImportLocations(), name_, kSourceOpenMode, OpenIntent::kExisting).empty()) {
      return false;
    }
    open_ = true;
    return FileCopySource::Open(total);
  }

  // The base is closed before the file under it, and open_ is cleared so a second Close does
  // nothing.
  void Close() override {
    if (!open_) return;
    FileCopySource::Close();
    records::FileClose(ImportLocations());
    open_ = false;
  }

 private:
  std::string name_;
  bool open_ = false;
};

// The five fields as one block; the site information stays blank.
Location WithoutSiteInfo(const Location& l) { return Location{l.record, {}}; }

// The whole name is upper-cased before the search, so "other/url_l.lgr" matches while "other.lgr"
// does not; the stored name itself is never changed.
bool NamesLocationFile(const std::string& name) {
  return os::Upper(name).find(kMergeFileName) != std::string::npos;
}

}  // namespace

const windows::WindowDecl& ImportSITLOGWindowDecl() {
  using namespace merge_window;
  static const windows::WindowDecl decl{
      .label = kMergeWindowLabel,
      .caption = kMergeWindowCaption,
      .rect = {{}, {}, 300, 82},
      .kind = windows::WindowKind::kTopLevel,
      .controls =
          {
              {.field = kIntro1,
               .kind = ControlKind::kString,
               .text = "This option will import *only* location information from another",
               .rect = {8, 6, 284, 10}},
              {.field = kIntro2,
               .kind = ControlKind::kString,
               .text = "Siteloft database.",
               .rect = {8, 16, 284, 10}},
              {.field = kBrowse,
               .kind = ControlKind::kButton,
               .text = "&Browse",
               .rect = {236, 35, 56, 14}},
              {.field = kName,
               .kind = ControlKind::kEntry,
               .rect = {56, 36, 176, 12},
               .picture = "@s255"},
              {.field = kNamePrompt,
               .kind = ControlKind::kPrompt,
               .text = "Import from:",
               .rect = {8, 38, 46, 10}},
              {.field = kOk,
               .kind = ControlKind::kButton,
               .text = "&OK",
               .rect = {176, 60, 56, 16},
               .attrs = windows::attr::Default},
              {.field = kCancel,
               .kind = ControlKind::kButton,
               .text = "Cancel",
               .rect = {236, 60, 56, 16}},
          },
  };
  return decl;
}

void ImportSITLOG(const std::function<void()>& run) {
  using namespace merge_window;
  Procedure p("ImportSITLOG", {});
  SharedGlobals& g = Globals();
  // Reset on every opening, so the entry first shows the bare file name.
  g.WorkFileName = kMergeFileName;
  windows::WindowModel& w = p.DeclareWindow(ImportSITLOGWindowDecl());
  // The entry edits WorkFileName itself, whole: a long path is never cut.
  w.SetUse(kName, windows::Use::Custom([] { return Globals().WorkFileName; },
                                       [](std::string_view value) {
                                         // Whatever the entry holds replaces WorkFileName whole;
                                         // the setter always answers true.
                                         Globals().WorkFileName = std::string(value);
                                         return true;
                                       }));
  p.OpenWindow();
  // Runs until Accept answers zero; every event goes through TakeStandardEvent first, and only
  // Accepted ones reach the switch on the field.
  while (int e = w.Accept()) {
    p.TakeStandardEvent();
    if (e != windows::event::Accepted) continue;
    switch (w.Field()) {
      case kBrowse: {
        const std::optional<std::string> chosen =
            windows::FileDialog("Choose a File", g.WorkFileName, "Siteloft Database|URL_L.LGR");
        // With no choice the old name stays; the window is redisplayed either way so the entry
        // shows WorkFileName.
        if (chosen) g.WorkFileName = *chosen;
        p.RedisplayWindow();
        break;
      }
      case kOk:
        // Looked for without regard to case, and the name stays as typed:
        // on this system another case names another file.
        if (NamesLocationFile(g.WorkFileName)) {
          // The merge runs on this thread and reads WorkFileName as set here; afterwards the
          // window is redisplayed and stays open.
          CallProcedure(0, run);
          p.RedisplayWindow();
        } else {
          windows::Message(
              "You can only import from databases created by Siteloft version 1.5 and above.",
              "Cannot Import", windows::Icon::kExclamation);
          // Puts the user back in the name entry; no file has been opened.
          w.Select(kName);
        }
        break;
      case kCancel:
        runtime::Post(windows::event::CloseWindow, 0, 0);
        break;
      default:
        break;
    }
  }
}

void ImportSITLOG() { ImportSITLOG(ImportURLProcess); }

void ImportURLProcessWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts,
                                std::chrono::milliseconds batch_time) {
  // SITLOG first: see the header.
  Procedure p("ImportURLProcess", {&SITLOG()});
  // Opening SITLOG here, before MergeSource opens the source, is what lets a merge with itself go
  // through one file object.
  p.OpenFiles();
  MergeSource source(Globals().WorkFileName);
  // A failed ADD's text gains " adding location", the box text the header names.
  FileCopyTarget<LocationRecord> target(
      SITLOG(), &URL, [](const std::string& error) { return error + " adding location"; });
  // Every source record passes through WithoutSiteInfo before it is added; text handed to the
  // lambda goes to windows::Stop.
  RecordCopy<Location, Location> copy(
      source, target, WithoutSiteInfo, [](const std::string& text) { windows::Stop(text); }, {},
      CopyTiming{.batch = batch_time});
  // The progress process's answer becomes the procedure's response: 1 when every record was read,
  // 2 otherwise.
  p.LocalResponse = RunProgressProcess(
      copy,
      ProgressOptions{.title = "Processing Records", .upper_text = "", .budget = bytes_per_cycle});
  // Counts are copied out only after the run, and only when the caller asked for them.
  if (counts != nullptr) *counts = copy.counts();
}

// kCopyWholeSlice bounds each timer event by time alone.
void ImportURLProcess() { ImportURLProcessWithBudget(kCopyWholeSlice); }

}  // namespace sitlog

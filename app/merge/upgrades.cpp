/*
 * Copies one old file into its new file through a single template, RunUpgrade, driven by one
 * constant UpgradeSpec per file. The three public pairs differ only in which spec they pass and in
 * the byte budget per timer event. A run opens both files in a Procedure and copies through
 * RecordCopy inside the progress window. It then reports failures, sets the procedure's response
 * and closes the procedure. Only after that, and only for a complete run over a non-empty old
 * file, does it remove the old file.
 */
#include "app/merge/upgrades.h"

#include <string>

#include "app/data/files.h"
#include "app/data/views.h"
#include "app/merge/record_copy_io.h"
#include "app/merge/upgrade_mapping.h"
#include "app/standard/procedure.h"
#include "app/standard/progress_process.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// One upgrade: the old file and its view, the new file, the mapping and
// the texts.
template <class Old, class New>
struct UpgradeSpec {
  const char* procedure;
  // The file and record members are accessor functions returning the program's global files and
  // record buffers, so the spec can be a compile-time constant.
  const GlobalFile& (*old_file)();
  Old& (*old_record)();
  const records::ViewDecl& (*view)();
  const GlobalFile& (*new_file)();
  New& (*new_record)();
  // The per-record conversion, one of the Upgrade* functions from upgrade_mapping.h.
  RecordWithMemo<New> (*map)(const RecordWithMemo<Old>&);
  const char* upper_text;
  const char* read_error_name;
  // Decides which of the two files is listed first for the Procedure; only the location upgrade
  // puts the old file first.
  bool old_opened_first;
};

void ShowNotCopied(std::int64_t records, const std::string& old_name) {
  std::string text = std::to_string(records);
  text += records == 1 ? " record of " : " records of ";
  text += old_name;
  text +=
      " could not be upgraded. The file is kept, and its upgrade is offered again at the next "
      "start.";
  windows::Message(text, "Upgrade", windows::Icon::kExclamation);
}

template <class Old, class New>
void RunUpgrade(const UpgradeSpec<Old, New>& s, std::int64_t budget, CopyCounts* counts) {
  const GlobalFile& old_file = s.old_file();
  const GlobalFile& new_file = s.new_file();
  Procedure p(s.procedure, {s.old_opened_first ? &old_file : &new_file,
                            s.old_opened_first ? &new_file : &old_file});
  p.OpenFiles();
  const std::string old_name = records::FileGetName(old_file);
  const std::string new_name = records::FileGetName(new_file);
  FileCopySource<Old> source(old_file, s.old_record, s.view(), s.read_error_name,
                             !old_file.memo_name().empty());
  // The file name is captured by value, because the lambda outlives this statement inside target.
  FileCopyTarget<New> target(new_file, s.new_record, [new_name](const std::string& error) {
    return "Error upgrading - can't add record to " + new_name + error;
  });
  RecordCopy<RecordWithMemo<Old>, RecordWithMemo<New>> copy(
      source, target, s.map, [](const std::string& text) { windows::Stop(text); }, {},
      CopyTiming{.batch = kCopyBatchTime});
  RunProgressProcess(
      copy,
      ProgressOptions{.title = "Processing Records", .upper_text = s.upper_text, .budget = budget});
  const CopyCounts& c = copy.counts();
  if (counts != nullptr) *counts = c;
  // Total() is divided by the size of one Old record to get a record count; a Total of 6 *
  // sizeof(Old) gives 6.
  const std::int64_t old_records = copy.Total() / static_cast<std::int64_t>(sizeof(Old));
  const bool complete = c.Complete();
  // A cancel with no failed ADD, read or commit shows no box; the progress window alone tells the
  // user.
  if (!complete && (c.failed > 0 || c.read_failed || c.commit_failed)) {
    // For example, with 3 old records where the second ADD fails: 3 - 2 copied - 0 already stored
    // gives 1 record not copied.
    ShowNotCopied(old_records - c.copied - c.already_stored, old_name);
  }
  p.LocalResponse = complete ? kResponseCompleted : kResponseCancelled;
  p.CloseProcedure();  // the old file must be closed before it is removed
  // An incomplete run keeps the old file so the next start can offer the upgrade again. An empty
  // old file also stays, even though the run counts as complete.
  if (!complete || old_records == 0) return;
  records::FileRemove(old_file);
  // A failed removal is only reported; the response was already set to completed.
  if (di::ErrorCode() != 0) {
    windows::Message(
        "The upgraded file " + old_name + " could not be removed: " + di::ErrorMessage(), "Upgrade",
        windows::Icon::kExclamation);
  }
}

const UpgradeSpec<OldLocationRecord, LocationRecord> kLocations = {
    "UpgradeSITLOG",           OldSITLOG, OL,  UpgradeSITLOGView, SITLOG, URL, UpgradeLocation,
    "Upgrading Location File", "SITLOG",  true};
const UpgradeSpec<OldCategoryRecord, CategoryRecord> kCategories = {"UpgradeCategories",
                                                                    OldCategories,
                                                                    OC,
                                                                    UpgradeCategoriesView,
                                                                    Categories,
                                                                    CAT,
                                                                    UpgradeCategory,
                                                                    "Upgrading Category File",
                                                                    "OldCategories",
                                                                    false};
const UpgradeSpec<OldCatHtmlRecord, CatHtmlRecord> kCatHtml = {
    "UpgradeCatHTML",      OldCatHTML,   OH,   UpgradeCatHTMLView, CatHTML, HTM, UpgradeCatHtml,
    "Upgrading HTML File", "OldCatHTML", false};

}  // namespace

void UpgradeSITLOGWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts) {
  RunUpgrade(kLocations, bytes_per_cycle, counts);
}
void UpgradeCategoriesWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts) {
  RunUpgrade(kCategories, bytes_per_cycle, counts);
}
void UpgradeCatHTMLWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts) {
  RunUpgrade(kCatHtml, bytes_per_cycle, counts);
}

// kCopyWholeSlice makes each timer event limited by time alone.
void UpgradeSITLOG() { UpgradeSITLOGWithBudget(kCopyWholeSlice); }
void UpgradeCategories() { UpgradeCategoriesWithBudget(kCopyWholeSlice); }
void UpgradeCatHTML() { UpgradeCatHTMLWithBudget(kCopyWholeSlice); }

}  // namespace sitlog

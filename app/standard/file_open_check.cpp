/*
 * Opens global files on the calling thread and shares them between procedures through a per-file
 * use counter. CheckFileOpen tries one open, sends the recover option to a locked file and retries
 * once, then repairs a missing file by creating it or a bad key by rebuilding it. StandardWarning
 * reports each failure it cannot repair, and unmatched codes end in a Disk Error halt.
 * OpenFileForProcedure and CloseFileForProcedure must be paired: only the thread's first user runs
 * the check, and only the close that brings the counter to zero closes the file.
 */
#include "app/standard/file_open_check.h"

#include <string>

#include "app/standard/standard_warning.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/text.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

// The name the driver reports for the file ("URL_L"), asked without
// disturbing the error that the warning is about to show.
std::string ReportedName(const GlobalFile& file) {
  di::ErrorState& error = di::ThisThreadRecordAccess().error;
  // A copy, not a reference: FileGetName may overwrite the thread's error state, and the
  // assignment after it puts the saved state back.
  const di::ErrorState saved = error;
  std::string name(runtime::Clip(records::FileGetName(file)));
  error = saved;
  // When the driver reports no name, the file's own name text is used instead.
  if (name.empty()) name = runtime::Clip(file.name().Read());
  return name;
}

// A file this thread already holds passes the check without any warning.
bool OpenedOrAlreadyOpen(std::int32_t code) { return code == 0 || code == di::ErrFileAlreadyOpen; }

}  // namespace

void CheckFileOpen(const GlobalFile& file) {
  records::FileOpen(file, kDataFileOpenMode);
  // A locked file gets exactly one recover option and one more open; if it is still locked, it
  // falls through to the access warning below.
  if (di::ErrorCode() == di::ErrFileIsAlreadyLocked) {
    records::FileSend(file, kRecoverOption);
    records::FileOpen(file, kDataFileOpenMode);
  }
  // Read after the possible retry, so the retry's result is what decides.
  const std::int32_t code = di::ErrorCode();
  if (OpenedOrAlreadyOpen(code)) return;

  switch (code) {
    case di::ErrFileNotFound:
      // Each failing step halts inside its warning, so reaching the return means the file is open.
      records::FileCreate(file);
      if (di::ErrorCode() != 0)
        StandardWarning(Warning::kFileCreationError, ReportedName(file));  // halts
      records::FileOpen(file, kDataFileOpenMode);
      if (di::ErrorCode() != 0)
        StandardWarning(Warning::kCreatedFileOpenError, ReportedName(file));  // halts
      return;
    case di::ErrInvalidRecordDeclaration:
      StandardWarning(Warning::kInvalidFile, ReportedName(file));  // halts
      break;
    case di::ErrKeyFileMustBeRebuilt:
      StandardWarning(Warning::kInvalidKey, ReportedName(file));  // No halts
      records::FileBuild(file);
      if (di::ErrorCode() != 0)
        StandardWarning(Warning::kKeyRebuildError, ReportedName(file));  // halts
      records::FileOpen(file, kDataFileOpenMode);
      // A failed reopen after the rebuild breaks out to the access warning and the Disk Error
      // halt.
      if (di::ErrorCode() == 0) return;
      break;
    default:
      break;
  }
  StandardWarning(Warning::kFileAccessError, ReportedName(file));
  windows::Halt("Disk Error");
}

void OpenFileForProcedure(const GlobalFile& file, records::BindScope& scope) {
  if (file.use_count() == 0) CheckFileOpen(file);
  scope.BindFile(file);
  if (!file.memo_name().empty()) scope.BindMemo(file.memo_name(), file, 0);
  ++file.use_count();
}

void CloseFileForProcedure(const GlobalFile& file) {
  std::int32_t& count = file.use_count();
  // A counter at zero or below is left alone, so an unpaired close never drives it negative or
  // closes the file twice.
  if (count <= 0) return;
  if (--count == 0) records::FileClose(file);
}

}  // namespace sitlog

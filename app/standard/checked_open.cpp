#include "app/standard/checked_open.h"

#include <filesystem>
#include <system_error>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "os/paths.h"
#include "platform/records/statements.h"
#include "platform/windows/modal.h"

namespace sitlog {

void ShowOpenError(std::string_view shown_name, std::string_view error_text) {
  std::string text = "Error opening ";
  text += shown_name;
  text += ": ";
  text += error_text;
  windows::Message(text, "Error", windows::Icon::kExclamation, windows::button::Ok);
}

namespace {

// Whether the folder that would hold `name` is missing or is no folder:
// the drivers report that as a denied create or a missing file, which
// would send the user looking in the wrong place.
bool FolderMissing(const std::string& name) {
  const std::string full = os::FullPath(name);
  if (full.empty()) return false;
  std::error_code ec;
  return !std::filesystem::is_directory(os::DirectoryOf(full), ec);
}

}  // namespace

std::string CheckedOpen(records::FileRef file, std::string_view shown_name, std::intptr_t mode,
                        OpenIntent intent) {
  std::string create_error;
  if (intent == OpenIntent::kReplace) {
    records::FileRemove(file);  // a missing file is fine; CREATE and OPEN tell the rest
    records::FileCreate(file);
    if (di::ErrorCode() != 0) create_error = di::ErrorMessage();
  }
  records::FileOpen(file, mode);
  if (di::ErrorCode() == 0) return "";
  // When the file could not be made, that is the cause the user needs.
  std::string error = create_error.empty() ? di::ErrorMessage() : create_error;
  if (FolderMissing(file.Resolve().decl().name().Read())) {
    error = std::string(di::ErrorText(di::ErrPathNotFound).value_or("Path Not Found"));
  }
  if (error.empty()) error = "Error " + std::to_string(di::ErrorCode());
  ShowOpenError(shown_name, error);
  return error;
}

}  // namespace sitlog

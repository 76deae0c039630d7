/*
 * Keeps each thread's error state and string stack in one thread-local object, created on first
 * use, and exposes them through free functions. Drivers note system errors as they happen;
 * SetErrorCode later copies the pending one and may derive the posted code from it.
 */
#include "drivers/driver_interface/error_state.h"

#include <memory>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/error_codes.h"

namespace di {

RecordAccessState& ThisThreadRecordAccess() {
  thread_local std::unique_ptr<RecordAccessState> state;
  if (!state) state = std::make_unique<RecordAccessState>();
  return *state;
}

namespace {
ErrorState& Err() { return ThisThreadRecordAccess().error; }
}  // namespace

void SetErrorCode(std::int32_t code) {
  ErrorState& e = Err();
  // The pending value is copied but not reset, so a later SetErrorCode(0) reuses it until
  // NoteSystemError replaces it.
  e.system_error = e.pending_system_error;
  // Code 0 with pending system error 2 posts 302, "File Not Found". With nothing pending it posts
  // 300, which has no text and so gets the code 81 fallback.
  if (code == 0) code = kSystemErrorBase + e.system_error;
  e.error_code = code;
  e.message = ErrorMessageFor(code);
}

// Leaves system_error and pending_system_error as they are.
void ClearError() {
  ErrorState& e = Err();
  e.error_code = 0;
  e.error_file = nullptr;
  e.message.clear();
  e.driver_code_text.clear();
  e.driver_message.clear();
}

void SetErrorFile(FileBlock* block) { Err().error_file = block; }

void NoteSystemError(std::int32_t system_error) { Err().pending_system_error = system_error; }

void SetDriverError(std::string_view code_text, std::string_view message) {
  ErrorState& e = Err();
  e.driver_code_text = FitErrorMessage(code_text);
  e.driver_message = FitErrorMessage(message);
}

std::int32_t ErrorCode() { return Err().error_code; }
const std::string& ErrorMessage() { return Err().message; }
FileBlock* ErrorFile() { return Err().error_file; }
std::int32_t LastSystemError() { return Err().system_error; }

void PushErrorText() { PushString(Err().message); }

void PushErrorFile() {
  const FileBlock* file = Err().error_file;
  PushString(file == nullptr ? std::string_view() : TrimTrailingBlanks(TextOf(file->Name)));
}

void PushString(std::string_view text) { ThisThreadRecordAccess().strings.Push(text); }
std::string& PushEmptyString() { return ThisThreadRecordAccess().strings.PushEmpty(); }
std::string PopString() { return ThisThreadRecordAccess().strings.Pop(); }
void PopStringInto(std::string& out) { ThisThreadRecordAccess().strings.PopInto(out); }
void DiscardString() { ThisThreadRecordAccess().strings.Discard(); }
std::size_t StringStackDepth() { return ThisThreadRecordAccess().strings.Depth(); }

}  // namespace di

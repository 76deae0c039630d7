#pragma once
// The record-access state of one thread: its error state and its string
// stack, one object reached through a thread_local pointer (a thread gets a
// fresh one on first use). It is the record-access part of the thread's
// ThreadContext; nothing of it is process-global.
//
// The free functions below act on the calling thread's object.

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/driver_interface/string_stack.h"

namespace di {

struct FileBlock;

struct ErrorState {
  std::int32_t error_code = 0;      // ErrorCode: 0 = no error
  std::string message;              // at most 79 bytes; empty when clear
  FileBlock* error_file = nullptr;  // the block of the error, or null
  // The system error remembered when the error was posted.
  std::int32_t system_error = 0;
  // The system error of the latest failed system call on this thread (the
  // analogue of the OS's per-thread "last error"), noted by the drivers.
  std::int32_t pending_system_error = 0;
  // A driver's own error code text and message (for its own error 90).
  std::string driver_code_text;
  std::string driver_message;
};

struct RecordAccessState {
  ErrorState error;
  StringStack strings;
};

// The calling thread's object; created on first use, freed when the thread
// ends. Never null.
RecordAccessState& ThisThreadRecordAccess();

// --- error state ------------------------------------------------------------

// Posts `code`: remembers the pending system error; code 0 stands for
// 300 + that system error; stores the code and fills the message
// (ErrorMessageFor). The error file is left as it is.
void SetErrorCode(std::int32_t code);
// ErrorCode 0, no error file, empty message, the driver's own code text and
// message emptied too.
void ClearError();
void SetErrorFile(FileBlock* block);
// Notes the system error of a failed system call; the next SetErrorCode
// remembers it.
void NoteSystemError(std::int32_t system_error);
// Leaves a driver's own error code text and message (each fitted as a
// message is: leading blanks skipped, at most 79 bytes, UTF-8 kept whole).
void SetDriverError(std::string_view code_text, std::string_view message);

std::int32_t ErrorCode();
const std::string& ErrorMessage();
FileBlock* ErrorFile();
std::int32_t LastSystemError();

// Pushes the current error's message onto the string stack.
void PushErrorText();
// Pushes the error file's declared name (trailing blanks dropped), or an
// empty text when there is no error file.
void PushErrorFile();

// --- string stack -------------------------------------------------------------

void PushString(std::string_view text);
// See StringStack::PushEmpty and PopInto: the same texts without a new
// allocation per text.
std::string& PushEmptyString();
std::string PopString();
void PopStringInto(std::string& out);
void DiscardString();
std::size_t StringStackDepth();

}  // namespace di

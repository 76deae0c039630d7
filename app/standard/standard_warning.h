#pragma once
// The standard warning: one numbered table of message boxes through which
// the application reports file errors, referential-integrity failures and
// a few questions. Each number has its caption, icon, text (built from
// literal parts, the error text and the two arguments), buttons with their
// default, and its outcome: return the button, or halt the program after a
// second box with the halt text.
//
// The error text is built on every call from the kept error when there is
// one, else from the current error, and the kept error is cleared on every
// call, also for numbers that do not show it.
//
// REQUIRES: called on a procedure thread holding the run baton; the box is
// a modal request, and the thread gives the baton up only while it waits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/events.h"

namespace sitlog {

// The error code a driver uses for an error of its own: the warning then
// shows the driver's own message and code.
inline constexpr std::int32_t kDriverOwnError = 90;
// The longest error text a warning shows, in bytes.
inline constexpr std::size_t kMaxWarningErrorText = 150;

// The warnings by name; each one's value is its number in the table.
enum class Warning : int {
  kInvalidFile = 1,
  kInvalidKey = 2,
  kKeyRebuildError = 3,
  kFileCreationError = 4,
  kCreatedFileOpenError = 5,
  kFieldContentsError = 11,
  kRecordInsertError = 14,
  kUpdateOperationError = 15,
  kRetryChange = 16,
  kDeleteOperationError = 17,
  kRetryDelete = 18,
  kDuplicateKeyError = 24,
  kFileLoadError = 26,
  kCancelLoad = 27,
  kEmptyFileLoad = 28,
  kViewedFileWrap = 29,
  kFileAccessError = 30,
  kConfirmDelete = 32,
  kTransactionFramingError = 34,
  kRecordRetrievalError = 35,
  kViewOpenError = 36,
};

// Shows `warning` with its texts (trailing blanks removed) and
// returns the button that closed the box (windows::button bits); for the
// warnings that halt, ends the program instead.
int StandardWarning(Warning warning, std::string_view text1 = {}, std::string_view text2 = {});

// The error text of the next warning: "message (code)", or for the
// driver's own error "driver message (driver code)", cut to
// kMaxWarningErrorText bytes at a character boundary. Reads, does not
// clear, the kept error.
std::string WarningErrorText();

// The table, for tests and dumps.
enum class WarningPart { kLiteral, kErrorText, kText1, kText1Lower, kText2 };
struct WarningTextPart {
  WarningPart kind;
  std::string_view literal;  // kLiteral only
};
// When a number has two forms, which one applies.
enum class WarningVariant {
  kNone,
  kCodeIs0Or89,  // the error code is 0 or 89: the second form
  kText1IsDown,  // text1 is "Down": the second form
};
struct WarningForm {
  std::string_view caption;
  std::vector<WarningTextPart> text;
};
struct WarningSpec {
  Warning number;
  windows::Icon icon;
  int buttons;
  int default_button;
  WarningForm form;
  WarningVariant variant = WarningVariant::kNone;
  WarningForm second_form{};
  int halt_on = 0;  // the buttons after which the program halts
  std::string_view halt_text{};
};
const std::vector<WarningSpec>& WarningTable();

}  // namespace sitlog

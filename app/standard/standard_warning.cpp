/*
 * Builds the catalogue of standard warnings once and shows any of them as a modal box.
 * StandardWarning finds the number's spec in WarningTable. It reads the error text and code, kept
 * error first, and then clears the kept error. It chooses the first or second form by the spec's
 * variant and joins that form's parts into the box text. After the box it halts the program when
 * the answer's bit is in the spec's halt_on.
 */
#include "app/standard/standard_warning.h"

#include "app/standard/kept_error.h"
#include "drivers/driver_interface/check.h"
#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "os/chartable.h"
#include "platform/runtime/text.h"
#include "platform/windows/modal.h"

namespace sitlog {
namespace {

using windows::Icon;
namespace button = windows::button;

constexpr Icon kInformation = Icon::kAsterisk;
constexpr Icon kExclamation = Icon::kExclamation;
// Every bit set, so ANDed with any nonzero answer in StandardWarning the result is nonzero: a
// number using it halts whatever button closes its box.
constexpr int kAnyButton = ~0;

// The view keeps pointing at the caller's characters; every call in MakeTable passes a string
// literal or kEnd, which last for the whole program.
WarningTextPart L(std::string_view text) { return {WarningPart::kLiteral, text}; }
// Placeholders with no literal, filled on each call: E with WarningErrorText, T1 and T2 with the
// trimmed arguments, T1Lower with text1 lower-cased.
const WarningTextPart E{WarningPart::kErrorText, {}};
const WarningTextPart T1{WarningPart::kText1, {}};
const WarningTextPart T1Lower{WarningPart::kText1Lower, {}};
const WarningTextPart T2{WarningPart::kText2, {}};

// Starts with the full stop that ends the sentence before it, e.g. "accessing URL_L.  Press OK to
// end this application."
const char kEnd[] = ".  Press OK to end this application.";

// Entries that stop after the text take the defaults: no variant, no second form, halt_on 0 (never
// halts) and no halt text. kInvalidKey halts only on button::No, so Yes returns. The list is in
// ascending number order, which the lookup does not need but the catalogue test checks.
std::vector<WarningSpec> MakeTable() {
  const int ok = button::Ok;
  const int yes_no = button::Yes | button::No;
  const int yes_no_cancel = button::Yes | button::No | button::Cancel;
  const int ok_cancel = button::Ok | button::Cancel;
  // Two numbers have a second form: kUpdateOperationError switches on the error code,
  // kViewedFileWrap on text1.
  return {
      {Warning::kInvalidFile,
       kInformation,
       ok,
       ok,
       {"Invalid File", {L("Error: ("), E, L(") accessing "), T1, L(kEnd)}},
       WarningVariant::kNone,
       {},
       kAnyButton,
       "Invalid File!"},
      {Warning::kInvalidKey,
       kExclamation,
       yes_no,
       button::Yes,
       {"Invalid Key", {T1, L(" key file is invalid.  Do you "), L("want to rebuild the key?")}},
       WarningVariant::kNone,
       {},
       button::No,
       "Invalid Key!"},
      {Warning::kKeyRebuildError,
       kInformation,
       ok,
       ok,
       {"Key Rebuild Error", {L("Error: ("), E, L(") repairing key for "), T1, L(kEnd)}},
       WarningVariant::kNone,
       {},
       kAnyButton,
       "Error Rebuilding Key!"},
      {Warning::kFileCreationError,
       kInformation,
       ok,
       ok,
       {"File Creation Error", {L("Error: ("), E, L(") creating "), T1, L(kEnd)}},
       WarningVariant::kNone,
       {},
       kAnyButton,
       "File Creation Error!"},
      {Warning::kCreatedFileOpenError,
       kInformation,
       ok,
       ok,
       {"File Creation Error",
        {L("Error: ("), E, L(") opening created "), L("file:"), T1, L(kEnd)}},
       WarningVariant::kNone,
       {},
       kAnyButton,
       "File Creation Error!"},
      {Warning::kFieldContentsError,
       kInformation,
       ok,
       ok,
       {"Field Contents Error",
        {L("The value for "), T1, L(" must be "), L("found in the "), T2, L(" file.")}}},
      {Warning::kRecordInsertError,
       kInformation,
       ok,
       ok,
       {"Record Insert Error",
        {L("An error was experienced during the update of record.  Error: "), E, L(".")}}},
      {Warning::kUpdateOperationError,
       kInformation,
       ok,
       ok,
       {"Update Operation Error",
        {L("An error ("), E, L(") was experienced"),
         L(" when attempting to update a record from the file.  Probable Cause: "), T1, L(".")}},
       WarningVariant::kCodeIs0Or89,
       {"Update Operation Error", {L("This record was changed by another station.")}}},
      {Warning::kRetryChange,
       kInformation,
       yes_no_cancel,
       button::Cancel,
       {"Record Update Error",
        {L("An error was experienced changing this record.  Do you want to try to save "
           "again?")}}},
      {Warning::kDeleteOperationError,
       kInformation,
       ok,
       ok,
       {"Delete Operation Error",
        {L("An error ("), E, L(") was experienced"),
         L(" when attempting to delete a record from the file "), T1, L(".")}}},
      {Warning::kRetryDelete,
       kInformation,
       yes_no_cancel,
       button::Cancel,
       {"Record Update Error",
        {L("An error was experienced deleting this record.  Do you want to try to save "
           "again?")}}},
      {Warning::kDuplicateKeyError,
       kInformation,
       ok,
       ok,
       {"Duplicate Key Error",
        {L("Adding this record creates a duplicate entry for the key:"), T1}}},
      {Warning::kFileLoadError,
       kInformation,
       ok,
       ok,
       {"File Load Error", {T1, L(" File Load Error.  "), L("Error: "), E, L(".")}}},
      {Warning::kCancelLoad,
       kExclamation,
       ok_cancel,
       button::Cancel,
       {"Cancel Request", {L("Are you certain you want to stop loading "), T1, L("?")}}},
      {Warning::kEmptyFileLoad,
       kInformation,
       ok,
       ok,
       {"File Load Error",
        {T1, L(" File Load Error.  "), L("The file you've requested contains no text.")}}},
      {Warning::kViewedFileWrap,
       kExclamation,
       yes_no,
       button::Yes,
       {"Beginning of File Error",
        {L("The beginning of the viewed file was encountered.  Do you want to start again "
           "from the end of the file?")}},
       WarningVariant::kText1IsDown,
       {"End of File Error",
        {L("The end of the viewed file was encountered.  Do you want to start again from "
           "the beginning?")}}},
      {Warning::kFileAccessError,
       kInformation,
       ok,
       ok,
       {"File Access Error",
        {L("File ("), T1, L(") could not be "), L("opened.  Error: "), E, L(".")}}},
      {Warning::kConfirmDelete,
       kExclamation,
       ok_cancel,
       button::Cancel,
       {"Confirm Delete",
        {L("You've selected to delete the highlighted record.  Press OK to confirm deletion "
           "of this record.")}}},
      {Warning::kTransactionFramingError,
       kInformation,
       ok,
       ok,
       {"Transaction Framing Error",
        {L("Error: ("), E, L(") attempting to frame the "), T1Lower, L(" transaction on "), T2,
         L(".  "), T1, L(" transaction cancelled.")}}},
      {Warning::kRecordRetrievalError,
       kInformation,
       ok,
       ok,
       {"Record Retrieval Error",
        {L("Error: ("), E, L(") attempting to access a "), L("record from the "), T1,
         L(" file.  Returning to "), L("previous window.")}}},
      {Warning::kViewOpenError,
       kInformation,
       ok,
       ok,
       {"View Open Error",
        {L("Error: ("), E, L(") attempting to open the "),
         // A view whose filter does not compile passes no record, so the
         // box says so rather than that the list is unfiltered.
         L("current VIEW. No records are listed.")}}},
  };
}

// Every argument and every part of the error text passes through here, so "URL_L   " shows as
// "URL_L".
std::string_view TrimmedTrailing(std::string_view text) { return runtime::Clip(text); }

// The code the error text is built from: the kept one, else the current.
std::int32_t WarningCode() {
  const KeptError& kept = ThisThreadKeptError();
  // A kept code of 0 counts as no kept error. Example: kept 89 with current access denied gives
  // 89, so kUpdateOperationError takes its second form.
  return kept.SaveErrorCode != 0 ? kept.SaveErrorCode : di::ErrorCode();
}

}  // namespace

const std::vector<WarningSpec>& WarningTable() {
  // Built on the first call, with thread-safe static initialisation, and never freed, so the
  // returned reference stays valid to the program's end.
  static const auto* table = new std::vector<WarningSpec>(MakeTable());
  return *table;
}

std::string WarningErrorText() {
  const KeptError& kept = ThisThreadKeptError();
  const di::ErrorState& current = di::ThisThreadRecordAccess().error;
  // One flag picks every field from the same source, so a message is never paired with the other
  // source's code.
  const bool use_kept = kept.SaveErrorCode != 0;
  const std::int32_t code = use_kept ? kept.SaveErrorCode : current.error_code;
  std::string text;
  // Example: code 40 gives "Creates Duplicate Key (40)" from the message and the decimal code.
  if (code != kDriverOwnError) {
    text = std::string(TrimmedTrailing(use_kept ? kept.SaveError : current.message));
    text += " (" + di::Int64ToDecimal(code) + ")";
  } else {
    // Code 90 shows the driver's message and the driver's own code text in place of 90, e.g.
    // "Table space exhausted (1205)".
    text = std::string(TrimmedTrailing(use_kept ? kept.SaveFileError : current.driver_message));
    text += " (";
    text += TrimmedTrailing(use_kept ? kept.SaveFileErrorCodeText : current.driver_code_text);
    text += ")";
  }
  // With 149 bytes of 'a' followed by a two-byte character, the cut gives 149 bytes rather than
  // half a character.
  return std::string(os::CutUtf8(text, kMaxWarningErrorText));
}

int StandardWarning(Warning warning, std::string_view text1, std::string_view text2) {
  const WarningSpec* spec = nullptr;
  // A linear scan that keeps the last match; a number that is not in the table fails the check
  // below.
  for (const WarningSpec& s : WarningTable()) {
    if (s.number == warning) spec = &s;
  }
  DI_CHECK(spec != nullptr);

  // Both are read before ClearKeptError so the kept error is shown exactly once. It is cleared
  // even when the chosen form has no error part.
  const std::string error_text = WarningErrorText();
  const std::int32_t code = WarningCode();
  ClearKeptError();

  // Trimmed before the variant test, so "Down  " still picks the second form.
  text1 = TrimmedTrailing(text1);
  text2 = TrimmedTrailing(text2);
  bool second = false;
  switch (spec->variant) {
    case WarningVariant::kNone:
      break;
    case WarningVariant::kCodeIs0Or89:
      // Code 0 also picks the second form, so with no error at all number 15 shows only the
      // changed-by-another-station sentence.
      second = code == 0 || code == di::ErrRecordChangedByAnotherStation;
      break;
    case WarningVariant::kText1IsDown:
      second = text1 == "Down";
      break;
  }
  const WarningForm& form = second ? spec->second_form : spec->form;
  std::string text;
  for (const WarningTextPart& part : form.text) {
    switch (part.kind) {
      case WarningPart::kLiteral:
        text += part.literal;
        break;
      case WarningPart::kErrorText:
        text += error_text;
        break;
      case WarningPart::kText1:
        text += text1;
        break;
      case WarningPart::kText1Lower:
        // Only this part is lower-cased; a later kText1 uses text1 as given, e.g. "frame the
        // update transaction ... Update transaction cancelled."
        text += os::Lower(text1);
        break;
      case WarningPart::kText2:
        text += text2;
        break;
    }
  }
  // The answer is a windows::button bit; the box opens with the spec's default button.
  const int answer =
      windows::Message(text, form.caption, spec->icon, spec->buttons, spec->default_button);
  // Halt receives the spec's halt text, e.g. "Invalid File!" for number 1.
  if ((answer & spec->halt_on) != 0) windows::Halt(spec->halt_text);
  return answer;
}

}  // namespace sitlog

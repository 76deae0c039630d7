/*
 * Looks up the fixed message text of an error code in a table sorted by code, and fits messages to
 * the stored length. ErrorMessageFor uses the table's text when there is one; otherwise it builds
 * a fallback from code 81's text. Both paths go through FitErrorMessage.
 */
#include "drivers/driver_interface/error_codes.h"

#include <algorithm>
#include <iterator>

#include "drivers/driver_interface/conversions.h"
#include "os/chartable.h"

namespace di {
namespace {

// One table row; its text is kept exactly, trailing blanks included, as with code 78.
struct CodeText {
  std::int32_t code;
  std::string_view text;
};

// Sorted by code.
constexpr CodeText kTexts[] = {
    {2, "File Not Found"},
    {3, "Path Not Found"},
    {4, "Too Many Open Files"},
    {5, "Access Denied"},
    {7, "Memory Corrupted"},
    {8, "Insufficient Memory"},
    {30, "Entry Not Found"},
    // The system's numbers that the drivers pass on as they are and that
    // have no record-access meaning of their own (os/error_numbers.h).
    {31, "General Failure"},
    {32, "File Is Already Locked"},
    {33, "Record Not Available"},
    {35, "Record Not Found"},
    {36, "Invalid Data File"},
    {37, "File Not Open"},
    {38, "Invalid Key File"},
    {40, "Creates Duplicate Key"},
    {43, "Record Is Already Held"},
    {45, "Invalid Filename"},
    {46, "Key File Must Be Rebuilt"},
    {47, "Invalid Record Declaration"},
    {48, "Unable To Log Transaction"},
    {52, "File Already Open"},
    {53, "Invalid Native File"},
    {54, "No Create Attribute"},
    {55, "File Must Be Shared"},
    {56, "LOGOUT Already Active"},
    {57, "Invalid Memo File"},
    {63, "Exclusive Access Required"},
    {64, "Sharing Violation"},
    {65, "Unable To ROLLBACK Transaction"},
    {73, "Memo File Missing"},
    {75, "Invalid Field Type Descriptor"},
    {76, "Invalid Index String"},
    {77, "Unable To Access Index"},
    {78, "Invalid Number Of Parameters "},
    {79, "Unsupported Data Type In File"},
    {80, "Unsupported File Driver Function"},
    {81, "Unknown Error Posted"},
    {88, "Invalid Key Length"},
    {89, "Record Changed By Another Station"},
    {158, "Segment Already Unlocked"},
    {183, "File Already Exists"},
    {206, "Filename Too Long"},
    // System error numbers, under 300 + n (see os/error_numbers.h).
    {302, "File Not Found"},
    {303, "Path Not Found"},
    {304, "Too Many Open Files"},
    {305, "Access Denied"},
    {308, "Not Enough Memory"},
    {331, "General Failure"},
    {332, "Sharing Violation"},
    {333, "Lock Violation"},
    {339, "Handle Disk Full"},
    {391, "Unknown Error"},
    {412, "Disk Full"},
    {458, "Segment Already Unlocked"},
    {483, "File Already Exists"},
    {506, "Filename Too Long"},
    // The record-access layer's own: a filter text that does not compile.
    {800, "Invalid Filter Expression"},
    // A name that is a symbolic link to a missing file (os/error_numbers.h).
    {1921, "Link To A Missing File"},
    {2221, "Link To A Missing File"},
};

}  // namespace

std::optional<std::string_view> ErrorText(std::int32_t code) {
  // A binary search, which relies on kTexts staying in ascending code order; a row out of order
  // can be missed. For code 34, lower_bound lands on the row for 35.
  const auto* it = std::lower_bound(std::begin(kTexts), std::end(kTexts), code,
                                    [](const CodeText& e, std::int32_t c) { return e.code < c; });
  // A code that falls between or beyond the rows, such as 34 or 900, has no text.
  if (it == std::end(kTexts) || it->code != code) return std::nullopt;
  return it->text;
}

std::string FitErrorMessage(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Only leading blanks were skipped, so trailing ones stay and code 78's text keeps its final
  // blank. CutUtf8 keeps at most 79 bytes without splitting a UTF-8 sequence.
  return std::string(os::CutUtf8(text, kMaxErrorMessage));
}

std::string ErrorMessageFor(std::int32_t code) {
  if (auto text = ErrorText(code)) return FitErrorMessage(*text);
  // Code 81 is in the table, so this dereference always has a value. For code 999 the message
  // becomes "Unknown Error Posted : 999".
  std::string message(*ErrorText(ErrUnknownErrorPosted));
  message += " : ";
  message += Int64ToDecimal(code);
  return FitErrorMessage(message);
}

}  // namespace di

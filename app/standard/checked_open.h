#pragma once
// Opening a file the user named (an export target, an import source, a
// database to merge). Unlike the file-open check of the data files, a
// failure here is the user's to fix: it shows "Error opening <file>:
// <error text>" and returns, never halts, and never creates a folder.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/records/thread_files.h"

namespace sitlog {

enum class OpenIntent {
  kExisting,  // OPEN only
  kReplace,   // REMOVE, CREATE, then OPEN: the file starts empty
};

// Opens `file` (its disk name read now) with `mode`. Returns "" when it
// is open, else the error text, after showing the box naming
// `shown_name`.
std::string CheckedOpen(records::FileRef file, std::string_view shown_name, std::intptr_t mode,
                        OpenIntent intent);

// The box of a failed open: "Error opening <file>: <error text>".
void ShowOpenError(std::string_view shown_name, std::string_view error_text);

}  // namespace sitlog

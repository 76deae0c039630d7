#pragma once
// Turns the bytes of one line of a text file into a record: the line runs
// to the end-of-record sequence, tabs are expanded as the tab width says,
// a Ctrl-Z ends it, and a line longer than the record is cut at a whole
// UTF-8 character, the rest of the line being skipped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drivers/text/text_file_buffer.h"

namespace text {

inline constexpr std::int32_t kTabKeep = -100;

struct LineFormat {
  std::string end_of_record = "\r\n";
  // 0 drops tabs, kTabKeep keeps them, n > 0 expands to the next multiple
  // of n, any other negative n gives -n blanks.
  std::int32_t tab = 8;

  // With the default CR LF a bare LF ends a line too, so that files
  // written on Linux read line by line; a sequence set by the user is
  // matched exactly.
  bool bare_lf() const { return end_of_record == "\r\n"; }
};

struct ScanOutcome {
  int error = 0;  // 0, `ErrRecordNotAvailable` (33) (Ctrl-Z at the start, or nothing left) or the
                  // buffer's error
  // Bytes from the line's start to the start of the next line.
  std::uint64_t consumed = 0;
};

// Scans the line at `offset` into record[0, record_size), which the caller
// has cleared; bytes past the line are left alone. `file_size` bounds the
// scan. The buffer must hold at least record_size + end-of-record bytes.
ScanOutcome ScanLine(TextFileBuffer& buffer, std::uint64_t offset, std::uint64_t file_size,
                     char* record, std::size_t record_size, const LineFormat& format);

}  // namespace text

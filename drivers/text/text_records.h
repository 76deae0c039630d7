#pragma once
// Reading and writing one line of a text file as a record, for GET, NEXT,
// REGET, ADD, APPEND and PUT. Each returns 0 or the error code to post.

#include <cstdint>

#include "drivers/text/ascii_file_state.h"

namespace text {

// The largest record pointer: 1 + a byte offset must fit the 4 bytes of a
// POSITION text. Lines at larger offsets are refused with `ErrAccessDenied`
// (5), never wrapped.
inline constexpr std::uint64_t kMaxPointer = 0xFFFF'FFFFu;

// The file size as the driver knows it, re-read from the file for a shared
// file read without caching, so that lines other stations append are seen.
// Returns 0 or 5.
std::int32_t RefreshFileSize(AsciiFileState& state);

// Reads the line at `pointer` (1-based; 0 reads nothing and succeeds) into the
// record. Returns 0, `ErrRecordNotAvailable` (33) at or past the end or at a
// Ctrl-Z, `ErrAccessDenied` (5) for a pointer beyond kMaxPointer, or the
// buffer's error.
std::int32_t ReadLine(AsciiFileState& state, std::uint64_t pointer);

// Writes the first `length` bytes of the record (0 <= length <= record size)
// and the line end at `pointer`, 0 meaning the end of the file. A length of 0
// cuts the file there instead. Rewriting a line in place never writes more
// bytes than the old line had (`ErrAccessDenied`, 5). Returns 0 or the error:
// `ErrAccessDenied` (5) for a read-only file, byte 0 held elsewhere, a failed
// write.
std::int32_t WriteLine(AsciiFileState& state, std::uint64_t pointer, std::uint64_t length);

}  // namespace text

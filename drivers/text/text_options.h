#pragma once
// The options of a text file, set by SEND and by the "/" options of the
// declaration: CLIP, ENDOFRECORD, FILEBUFFERS, QUICKSCAN and TAB. A text is
// stripped of white space and upper-cased; its first letter picks the
// option, whose word must follow in full, then nothing or "=" and a value.
// Every answer is the option's old value; an unknown text or a refused
// value changes nothing. Setting an option never fails.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/text/ascii_file_state.h"

namespace text {

// Bounds that keep every window and every write inside the buffer.
inline constexpr std::uint64_t kMaxBufferSize = 1u << 20;
inline constexpr std::size_t kMaxEndOfRecord = 16;

// True when a buffer of `size` bytes holds a record and its line end.
bool BufferSizeFits(std::uint64_t size, std::uint32_t record_size, std::size_t end_of_record);

// FILEBUFFERS at OPEN: 512 bytes, 1024 for deny-all or deny-write, at least
// twice the record.
std::size_t DefaultBufferSize(std::intptr_t mode, std::uint32_t record_size);

// Applies one option text; returns the answer ("" for an unknown text).
std::string ApplyOption(AsciiFileState& state, std::string_view text);

// Applies each text after a "/" of the declaration's options, in order;
// answers are dropped.
void ApplyDeclarationOptions(AsciiFileState& state, std::string_view options);

}  // namespace text

#include "drivers/text/text_records.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/layout.h"
#include "os/chartable.h"

namespace text {

namespace {

bool IsOem(const AsciiFileState& state) { return (state.attribute_bits & di::StateAttrOem) != 0; }

// Bytes of the line at `position`, its line end included; 0 when there is
// none. Returns 0 or the buffer's error.
std::int32_t MeasureLine(AsciiFileState& state, std::uint64_t position, std::uint64_t* length) {
  *length = 0;
  if (position >= state.file_size) return 0;
  std::string scratch(state.record_size, ' ');
  ScanOutcome outcome = ScanLine(*state.buffer, position, state.file_size, scratch.data(),
                                 scratch.size(), state.format);
  if (outcome.error == di::ErrRecordNotAvailable) return 0;  // a Ctrl-Z: no line
  if (outcome.error != 0) return outcome.error;
  *length = outcome.consumed;
  return 0;
}

// Whether the file's bytes before `end` are a tail that lacks the line end.
// Returns 0, or 5 when they cannot be read.
std::int32_t EndsWithoutLineEnd(AsciiFileState& state, std::uint64_t end, bool* unended) {
  *unended = false;
  const std::string& line_end = state.format.end_of_record;
  if (end == 0 || line_end.empty()) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(line_end.size(), end));
  const unsigned char* bytes = state.buffer->Window(end - n, n);
  if (bytes == nullptr) return di::ErrAccessDenied;
  // A line may also end in a bare LF where the scanner takes one.
  const bool lf = state.format.bare_lf() && bytes[n - 1] == '\n';
  *unended =
      !lf && (n < line_end.size() || std::memcmp(bytes, line_end.data(), line_end.size()) != 0);
  return 0;
}

std::int32_t WriteUnderLock(AsciiFileState& state, std::uint64_t pointer, std::uint64_t length) {
  const bool append = pointer == 0;
  if (append) {
    if (state.lock_byte) {
      // Other stations may have appended since: the end is the file's own,
      // read under the lock.
      if (state.handle->Size(&state.file_size) != 0) return di::ErrAccessDenied;
    } else if (RefreshFileSize(state) != 0) {
      return di::ErrAccessDenied;
    }
  }
  const std::uint64_t position = append ? state.file_size : pointer - 1;
  if (position >= kMaxPointer) return di::ErrAccessDenied;

  TextFileBuffer& buffer = *state.buffer;
  if (length == 0) {
    if (buffer.Seek(position) != 0) return di::ErrAccessDenied;
    state.current_offset = position;
    if (buffer.Cut(position) != 0) return di::ErrAccessDenied;
    state.file_size = position;
    return 0;
  }

  std::uint64_t old_length = 0;
  if (!append) {
    if (RefreshFileSize(state) != 0) return di::ErrAccessDenied;
    if (std::int32_t error = MeasureLine(state, position, &old_length); error != 0) return error;
  }

  const char* source = state.record;
  if (IsOem(state)) {
    std::memcpy(state.oem_copy.data(), state.record, state.record_size);
    di::ConvertRecordAnsiToOem(*state.file, state.oem_copy.data());
    source = state.oem_copy.data();
  }
  // Never end the line inside a UTF-8 character; CLIP drops trailing blanks.
  std::string_view data = os::CutUtf8(std::string_view(source, length), length);
  if (state.clip) data = di::TrimTrailingBlanks(data);
  const std::string& line_end = state.format.end_of_record;
  const std::uint64_t total = data.size() + line_end.size();
  // A longer line would run into the next one.
  if (!append && total > old_length) return di::ErrAccessDenied;

  // The line goes to the file in one write with its end, so that a crash or
  // a full disk cannot leave the record whole but unended. An append after
  // a tail without its line end (another station's torn write) first ends
  // that tail, so that the new record is a line of its own.
  bool end_tail = false;
  if (append && (state.lock_byte || position != state.appended_to)) {
    if (std::int32_t error = EndsWithoutLineEnd(state, position, &end_tail); error != 0) {
      return error;
    }
  }
  std::string line;
  line.reserve((end_tail ? line_end.size() : 0) + total);
  if (end_tail) line += line_end;
  line.append(data);
  line += line_end;

  if (buffer.Seek(position) != 0) return di::ErrAccessDenied;
  if (buffer.Write(line.data(), line.size()) != static_cast<std::int64_t>(line.size())) {
    return di::ErrAccessDenied;
  }
  state.current_offset = position + (line.size() - total);
  state.last_length = total;
  if (append) {
    state.file_size += line.size();
    state.appended_to = state.file_size;
  }
  state.current_record = true;
  return 0;
}

}  // namespace

std::int32_t RefreshFileSize(AsciiFileState& state) {
  if (!(state.lock_byte && !state.quick_scan)) return 0;
  return state.handle->Size(&state.file_size) == 0 ? 0 : di::ErrAccessDenied;
}

std::int32_t ReadLine(AsciiFileState& state, std::uint64_t pointer) {
  state.current_record = false;
  if (pointer == 0) return 0;
  if (RefreshFileSize(state) != 0) return di::ErrAccessDenied;
  if (pointer - 1 >= state.file_size) return di::ErrRecordNotAvailable;
  if (pointer > kMaxPointer) return di::ErrAccessDenied;
  state.current_offset = pointer - 1;
  di::ClearGroup(*state.file->Layout, state.record, state.record_size);
  ScanOutcome outcome = ScanLine(*state.buffer, state.current_offset, state.file_size, state.record,
                                 state.record_size, state.format);
  if (outcome.error != 0) return outcome.error;
  state.last_length = outcome.consumed;
  if (IsOem(state)) di::ConvertRecordOemToAnsi(*state.file, state.record);
  state.current_record = true;
  return 0;
}

std::int32_t WriteLine(AsciiFileState& state, std::uint64_t pointer, std::uint64_t length) {
  if (state.read_only) return di::ErrAccessDenied;
  if (state.lock_byte && state.lock.Lock(*state.handle) != 0) return di::ErrAccessDenied;
  std::int32_t outcome = WriteUnderLock(state, pointer, length);
  if (state.lock_byte) {
    // What was written reaches the file before other stations may write.
    if (state.buffer->Flush() != 0 && outcome == 0) outcome = di::ErrAccessDenied;
    state.lock.Unlock(*state.handle);
  }
  return outcome;
}

}  // namespace text

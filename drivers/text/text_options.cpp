/*
 * Parses option texts into changes of an AsciiFileState and returns each option's previous value.
 * ApplyOption strips and upper-cases the text, picks the option by its first letter, requires the
 * full word, then passes any value to a setter. The ENDOFRECORD and FILEBUFFERS setters check
 * BufferSizeFits against the record size. FILEBUFFERS and QUICKSCAN rebuild the state's
 * TextFileBuffer through SetUp and keep the new setting only when SetUp succeeds.
 */
#include "drivers/text/text_options.h"

#include <algorithm>
#include <vector>

#include "drivers/driver_interface/conversions.h"
#include "os/chartable.h"

namespace text {

namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

// -1 for neither.
int ParseOnOff(std::string_view value) {
  if (value == "ON") return 1;
  if (value == "OFF") return 0;
  return -1;
}

// Empty text gives one empty piece and a trailing comma gives an empty last piece, so pieces[0]
// exists for any input.
std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    std::size_t comma = text.find(',');
    pieces.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return pieces;
    text.remove_prefix(comma + 1);
  }
}

void SetEndOfRecord(AsciiFileState& state, std::string_view value) {
  std::vector<std::string_view> pieces = SplitCommas(value);
  // The first piece is the byte count, 1 to 16; for example "2,13,10" gives the bytes 13 and 10.
  const std::int64_t count = di::DecimalToInt64(pieces[0]);
  if (count < 1 || count > static_cast<std::int64_t>(kMaxEndOfRecord)) return;
  std::string sequence;
  for (std::int64_t i = 1; i <= count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Missing pieces count as 0, so "2,13" gives 13 then 0.
    const std::int64_t byte = at < pieces.size() ? di::DecimalToInt64(pieces[at]) : 0;
    if (byte < 0 || byte > 255) return;
    sequence.push_back(static_cast<char>(byte));
  }
  // The size check applies only once a buffer size is set, and then the new sequence must fit with
  // a record.
  if (state.buffer_size > 0 &&
      !BufferSizeFits(state.buffer_size, state.record_size, sequence.size())) {
    return;
  }
  state.format.end_of_record = sequence;
}

void SetFileBuffers(AsciiFileState& state, std::string_view value) {
  const std::int64_t blocks = di::DecimalToInt64(value);
  // The value counts 512-byte blocks, so 4 gives 2048 bytes; at most kMaxBufferSize / 512 = 2048
  // blocks are taken.
  if (blocks < 1 || static_cast<std::uint64_t>(blocks) > kMaxBufferSize / 512) return;
  const std::uint64_t size = static_cast<std::uint64_t>(blocks) * 512;
  if (!BufferSizeFits(size, state.record_size, state.format.end_of_record.size())) return;
  state.EnsureBuffer();
  // SetUp writes out pending bytes first; if that or the setup fails, buffer_size keeps its old
  // value.
  if (state.buffer->SetUp(state.quick_scan, static_cast<std::size_t>(size)) != 0) return;
  state.buffer_size = static_cast<std::size_t>(size);
}

void SetQuickScan(AsciiFileState& state, bool on) {
  if (on == state.quick_scan) return;
  state.EnsureBuffer();
  // With no buffer size yet only the flag changes. Otherwise the buffer is rebuilt at its current
  // size, which writes out pending bytes, and a failure keeps the old setting.
  if (state.buffer_size > 0 && state.buffer->SetUp(on, state.buffer_size) != 0) return;
  state.quick_scan = on;
}

}  // namespace

bool BufferSizeFits(std::uint64_t size, std::uint32_t record_size, std::size_t end_of_record) {
  return size >= static_cast<std::uint64_t>(record_size) + end_of_record && size <= kMaxBufferSize;
}

std::size_t DefaultBufferSize(std::intptr_t mode, std::uint32_t record_size) {
  // Example: mode 0x12 with 300-byte records gives max(1024, 600) = 1024.
  std::size_t size = (mode & 0x30) ? 1024 : 512;
  return std::max<std::size_t>(size, 2 * static_cast<std::size_t>(record_size));
}

std::string ApplyOption(AsciiFileState& state, std::string_view text) {
  std::string stripped;
  for (char c : text) {
    if (!IsWhite(c)) stripped.push_back(c);
  }
  // Stripping before upper-casing lets "quick scan = on" become "QUICKSCAN=ON".
  stripped = os::Upper(stripped);
  if (stripped.empty()) return {};

  std::string_view word;
  switch (stripped[0]) {
    case 'C':
      word = "CLIP";
      break;
    case 'E':
      word = "ENDOFRECORD";
      break;
    case 'F':
      word = "FILEBUFFERS";
      break;
    case 'Q':
      word = "QUICKSCAN";
      break;
    case 'T':
      word = "TAB";
      break;
    default:
      return {};
  }
  std::string_view rest = stripped;
  // The whole word must follow, so a text such as "Q" or "QUICK" is unknown and answers "".
  if (rest.size() < word.size() || di::CompareCollated(rest.substr(0, word.size()), word) != 0) {
    return {};
  }
  rest.remove_prefix(word.size());
  // A bare word only asks for the value, and anything after the word must start with "=".
  const bool setting = !rest.empty();
  if (setting && rest[0] != '=') return {};
  const std::string_view value = setting ? rest.substr(1) : std::string_view{};

  std::string answer;
  switch (stripped[0]) {
    case 'C': {
      answer = OnOff(state.clip);
      // A value other than ON or OFF leaves the flag unchanged, and the answer is still the old
      // value.
      const int on = setting ? ParseOnOff(value) : -1;
      if (on >= 0) state.clip = on == 1;
      break;
    }
    case 'E':
      answer = state.format.end_of_record;
      if (setting) SetEndOfRecord(state, value);
      break;
    case 'F':
      answer = di::UInt64ToDecimal(state.buffer_size);
      if (setting) SetFileBuffers(state, value);
      break;
    case 'Q': {
      answer = OnOff(state.quick_scan);
      const int on = setting ? ParseOnOff(value) : -1;
      if (on >= 0) SetQuickScan(state, on == 1);
      break;
    }
    default:
      answer = di::Int64ToDecimal(state.format.tab);
      if (setting) state.format.tab = di::DecimalToInt32(value);
      break;
  }
  return answer;
}

void ApplyDeclarationOptions(AsciiFileState& state, std::string_view options) {
  // Text before the first "/" is skipped, and each piece runs to the next "/" or the end. For
  // example, "x/CLIP=ON/TAB=4" applies CLIP=ON, then TAB=4.
  std::size_t slash = options.find('/');
  while (slash != std::string_view::npos) {
    options.remove_prefix(slash + 1);
    slash = options.find('/');
    ApplyOption(state, options.substr(0, slash));
  }
}

}  // namespace text

#include "drivers/text/line_scanner.h"

#include <algorithm>
#include <cstring>

#include "os/error_numbers.h"

namespace text {

namespace {

constexpr int kEnd = -1;     // at or past the end of the file
constexpr int kFailed = -2;  // the buffer could not serve the byte

// Byte-wise reads through buffer windows, bounded by the file size. A
// window is reloaded whenever a byte outside it is asked for.
class ByteSource {
 public:
  ByteSource(TextFileBuffer& buffer, std::uint64_t file_size)
      : buffer_(buffer), file_size_(file_size) {}

  bool Load(std::uint64_t position, std::size_t n) {
    window_ = buffer_.Window(position, n);
    if (window_ == nullptr) {
      error_ = buffer_.error() != 0 ? buffer_.error() : os::kErrAccessDenied;
      return false;
    }
    window_position_ = position;
    window_length_ = n;
    return true;
  }

  int At(std::uint64_t position) {
    if (position >= file_size_) return kEnd;
    if (window_ == nullptr || position < window_position_ ||
        position - window_position_ >= window_length_) {
      if (!Load(position, std::min<std::size_t>(buffer_.size(), 256))) return kFailed;
    }
    return window_[position - window_position_];
  }

  const unsigned char* window() const { return window_; }
  int error() const { return error_; }

 private:
  TextFileBuffer& buffer_;
  std::uint64_t file_size_;
  const unsigned char* window_ = nullptr;
  std::uint64_t window_position_ = 0;
  std::size_t window_length_ = 0;
  int error_ = 0;
};

// Length of the line end at `position` (0 when none); kFailed on error.
int LineEndAt(ByteSource& source, std::uint64_t position, const LineFormat& format) {
  const std::string& eor = format.end_of_record;
  bool match = !eor.empty();
  for (std::size_t k = 0; match && k < eor.size(); ++k) {
    int byte = source.At(position + k);
    if (byte == kFailed) return kFailed;
    match = byte == static_cast<unsigned char>(eor[k]);
  }
  if (match) return static_cast<int>(eor.size());
  if (format.bare_lf()) {
    int byte = source.At(position);
    if (byte == kFailed) return kFailed;
    if (byte == '\n') return 1;
  }
  return 0;
}

// The length of the well-formed UTF-8 sequence that starts at `position`,
// 0 when the byte does not start one; kFailed on error.
int Utf8SequenceAt(ByteSource& source, std::uint64_t position, int lead) {
  int length = 0;
  int low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    int byte = source.At(position + static_cast<std::uint64_t>(k));
    if (byte == kFailed) return kFailed;
    if (byte < low || byte > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Where the line ends within the first `record_size` bytes of the window,
// when nothing but plain bytes stands before it: the line's data length
// and its consumed length. False sends the line to the byte-wise scan.
bool FastLine(const unsigned char* window, std::size_t limit, std::uint64_t available,
              const LineFormat& format, std::size_t* data, std::uint64_t* consumed) {
  const std::string& eor = format.end_of_record;
  const auto first = static_cast<unsigned char>(eor[0]);
  for (std::size_t n = 0; n < limit; ++n) {
    const unsigned char byte = window[n];
    if (byte == first && n + eor.size() <= available &&
        std::memcmp(window + n, eor.data(), eor.size()) == 0) {
      *data = n;
      *consumed = n + eor.size();
      return true;
    }
    if (byte == '\n' && format.bare_lf()) {
      *data = n;
      *consumed = n + 1;
      return true;
    }
    if (byte == '\t' || byte == kCtrlZ || byte == first) return false;
  }
  return false;
}

}  // namespace

ScanOutcome ScanLine(TextFileBuffer& buffer, std::uint64_t offset, std::uint64_t file_size,
                     char* record, std::size_t record_size, const LineFormat& format) {
  ScanOutcome outcome;
  if (offset >= file_size) {
    outcome.error = 33;
    return outcome;
  }
  const std::size_t eor_size = format.end_of_record.size();
  ByteSource source(buffer, file_size);
  if (eor_size == 0 || !source.Load(offset, record_size + eor_size)) {
    outcome.error = eor_size == 0 ? os::kErrAccessDenied : source.error();
    return outcome;
  }
  const unsigned char* window = source.window();
  if (window[0] == kCtrlZ) {
    outcome.error = 33;
    return outcome;
  }

  const std::uint64_t available = file_size - offset;
  const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(record_size, available));
  std::size_t data = 0;
  if (FastLine(window, limit, available, format, &data, &outcome.consumed)) {
    std::memcpy(record, window, data);
    return outcome;
  }

  // Byte by byte: tabs, Ctrl-Z, UTF-8 characters at the record's end.
  std::uint64_t consumed = 0;
  std::size_t out = 0;
  bool terminated = false;
  auto fail = [&]() {
    outcome.error = source.error();
    return outcome;
  };
  while (consumed < record_size && out < record_size) {
    const std::uint64_t position = offset + consumed;
    const int byte = source.At(position);
    if (byte == kFailed) return fail();
    if (byte == kEnd) break;
    const int line_end = LineEndAt(source, position, format);
    if (line_end == kFailed) return fail();
    if (line_end > 0) {
      consumed += static_cast<std::uint64_t>(line_end);
      terminated = true;
      break;
    }
    if (byte == kCtrlZ) break;
    if (byte == '\t') {
      ++consumed;
      std::size_t blanks = 0;
      if (format.tab == kTabKeep) {
        record[out++] = '\t';
      } else if (format.tab > 0) {
        const auto width = static_cast<std::size_t>(format.tab);
        blanks = width - out % width;
      } else if (format.tab < 0) {
        blanks = static_cast<std::size_t>(-static_cast<std::int64_t>(format.tab));
      }
      while (blanks-- > 0 && out < record_size) record[out++] = ' ';
      continue;
    }
    const int sequence = Utf8SequenceAt(source, position, byte);
    if (sequence == kFailed) return fail();
    if (sequence > 1) {
      // A character that no longer fits is left out whole; the rest of
      // the record stays blank and the line's rest is skipped below.
      if (out + static_cast<std::size_t>(sequence) > record_size) break;
      for (int k = 0; k < sequence; ++k) {
        record[out++] = static_cast<char>(source.At(position + static_cast<std::uint64_t>(k)));
      }
      consumed += static_cast<std::uint64_t>(sequence);
      continue;
    }
    record[out++] = static_cast<char>(byte);
    ++consumed;
  }

  if (!terminated) {
    // Skip the rest of the line: through its end-of-record sequence, or
    // through a Ctrl-Z, or to the end of the file.
    std::uint64_t position = offset + consumed;
    while (position < file_size) {
      const int line_end = LineEndAt(source, position, format);
      if (line_end == kFailed) return fail();
      if (line_end > 0) {
        position += static_cast<std::uint64_t>(line_end);
        break;
      }
      const int byte = source.At(position);
      if (byte == kFailed) return fail();
      ++position;
      if (byte == kCtrlZ) break;
    }
    consumed = position - offset;
  }
  outcome.consumed = consumed;
  return outcome;
}

}  // namespace text

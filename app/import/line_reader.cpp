/*
 * Reads lines through a 64 KB buffer that Fill moves to offset_ whenever offset_ falls outside it,
 * so a line longer than the buffer is gathered over several reads. Next yields kEnd when no file
 * is open, after a Ctrl-Z, or when no bytes remain.
 */
#include "app/import/line_reader.h"

#include "os/windows_1252.h"

namespace sitlog {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr std::size_t kTabWidth = 8;
constexpr char kCtrlZ = 0x1A;

}  // namespace

os::OsError LineReader::Open(const std::string& path) {
  Close();
  error_ = os::CurrentFileLayer()->Open(path, os::Access::kRead, os::Share::kDenyNone, &file_);
  if (error_ != 0) {
    file_.reset();
    return error_;
  }
  std::uint64_t size = 0;
  error_ = file_->Size(&size);
  if (error_ != 0) {
    file_.reset();
    return error_;
  }
  size_ = static_cast<std::int64_t>(size);
  buffer_.resize(kBufferBytes);
  return 0;
}

void LineReader::Close() {
  file_.reset();
  offset_ = 0;
  buffer_start_ = 0;
  buffer_length_ = 0;
  ended_ = false;
}

bool LineReader::Fill() {
  // The buffer already covers offset_, so no read is needed.
  if (offset_ >= buffer_start_ && offset_ < buffer_start_ + buffer_length_) return true;
  std::size_t got = 0;
  error_ = file_->ReadAt(offset_, buffer_.data(), buffer_.size(), &got);
  buffer_start_ = offset_;
  // A failed read leaves the buffer empty, so the next Fill reads again at the same offset.
  buffer_length_ = error_ == 0 ? got : 0;
  return buffer_length_ > 0;
}

LineReader::Read LineReader::Next(std::string* line, std::int64_t* bytes) {
  line->clear();
  *bytes = 0;
  if (file_ == nullptr) return Read::kEnd;
  if (ended_) return Read::kEnd;
  const std::uint64_t start = offset_;
  bool ascii = true;
  bool line_feed = false;
  while (true) {
    if (!Fill()) {
      if (error_ != 0) return Read::kError;
      break;  // the end of the file ends the last line
    }
    const char c = buffer_[static_cast<std::size_t>(offset_ - buffer_start_)];
    // offset_ is not advanced past the Ctrl-Z, and ended_ makes every later call return kEnd.
    if (c == kCtrlZ) {
      ended_ = true;  // nothing after it is read
      break;
    }
    ++offset_;
    if (c == '\n') {
      line_feed = true;
      break;
    }
    if (c == '\t') {
      // Counts bytes, not characters: for "a\tb", the size is 1 after "a", so 7 blanks bring "b"
      // to column 8.
      line->append(kTabWidth - line->size() % kTabWidth, ' ');
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    line->push_back(c);
  }
  // CR LF: the CR belongs to the line end.
  if (line_feed && !line->empty() && line->back() == '\r') line->pop_back();
  *bytes = static_cast<std::int64_t>(offset_ - start);
  // Zero bytes happens only at the file's end or at a Ctrl-Z before any byte. An empty line ended
  // by "\n" still counts 1 byte and is a kLine.
  if (*bytes == 0) return Read::kEnd;
  // Only a line holding a byte of 0x80 or above is checked as UTF-8.
  if (!ascii && !os::IsValidUtf8(*line)) *line = os::Utf8FromWindows1252(*line);
  return Read::kLine;
}

}  // namespace sitlog

#pragma once
// Reads an import file as whole lines of any length: a line ends at LF or
// CR LF, a tab becomes blanks to the next multiple of 8 columns, a Ctrl-Z
// ends the file, and a line that is not valid UTF-8 is read as
// Windows-1252. Nothing is cut. The file is opened for reading through the
// current file layer, sharing with every other opener; it is never
// created.
//
// REQUIRES: one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/file_layer.h"

namespace sitlog {

class LineReader {
 public:
  enum class Read { kLine, kEnd, kError };

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens `path`. Returns 0, or the error number of a failed open (a
  // folder or another file that is no regular file gives 5).
  os::OsError Open(const std::string& path);
  // The file's size when it was opened.
  std::int64_t size() const { return size_; }

  // The next line, without its line end, and the bytes it took in the
  // file (line end included). kError: a read failed; error() tells why.
  Read Next(std::string* line, std::int64_t* bytes);
  os::OsError error() const { return error_; }

  void Close();

 private:
  // Makes sure the buffer holds the byte at file offset `offset_`;
  // false at the end of the file or on an error.
  bool Fill();

  std::unique_ptr<os::File> file_;
  std::int64_t size_ = 0;
  std::uint64_t offset_ = 0;  // the next byte to read
  std::vector<char> buffer_;
  std::uint64_t buffer_start_ = 0;
  std::size_t buffer_length_ = 0;
  bool ended_ = false;  // a Ctrl-Z was read
  os::OsError error_ = 0;
};

}  // namespace sitlog

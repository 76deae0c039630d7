#pragma once
// A window of FILEBUFFERS bytes over a text file. With caching on
// (QUICKSCAN) reads are served from the buffer and writes gather in it
// until they are written out; with caching off every window is read afresh
// from the file and every write goes straight to it, so that what other
// stations write is seen at once.
//
// The buffered bytes data[0, valid) always stand for the file bytes
// [offset, offset + valid) as they will be once pending bytes are written
// out, unless the buffer is stale. A write-out writes the pending bytes
// alone, never the bytes read around them, which another station may have
// changed since. When the last refill reached the end of
// the file a Ctrl-Z (0x1A) stands right after the valid bytes.
//
// Offsets are 64-bit. Every method that can fail stores the system's error
// number (`ErrAccessDenied` (5) for a short write) in error() and signals
// failure as stated; the error stays until the next call that succeeds.
// REQUIRES: one thread at a time per buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/text/text_file_handle.h"

namespace text {

inline constexpr unsigned char kCtrlZ = 0x1A;

class TextFileBuffer {
 public:
  // `handle` is not owned and must outlive the buffer.
  explicit TextFileBuffer(TextFileHandle* handle) : handle_(handle) {}
  TextFileBuffer(const TextFileBuffer&) = delete;
  TextFileBuffer& operator=(const TextFileBuffer&) = delete;

  // Writes out pending bytes, then switches caching and installs a new
  // zeroed area of `size` bytes (size > 0). The buffer is stale afterwards.
  // On failure (write-out failed, or size 0) nothing changes and the
  // pending bytes stay pending. Returns 0 or the error.
  int SetUp(bool caching, std::size_t size);

  // Pointer to n bytes at file position `position`, valid until the next
  // call on the buffer; bytes past the end of the file read as a Ctrl-Z
  // followed by garbage. Null on failure: n above the size, no area, or a
  // failed file call (error() says which; never 0 after a null).
  const unsigned char* Window(std::uint64_t position, std::size_t n);

  // Copies up to n bytes from the current position into dest and moves
  // on. Returns the count, or -1 after a failure.
  std::int64_t Read(void* dest, std::size_t n);
  // Writes n bytes at the current position and moves on. With caching the
  // bytes stay pending; n may not exceed the buffer size. Returns n, or -1.
  std::int64_t Write(const void* src, std::size_t n);
  // Moves the current position. Returns 0 or the write-out's error.
  int Seek(std::uint64_t position);
  // Writes the pending bytes out. Returns 0 or the error (`ErrAccessDenied` (5)
  // when short).
  int Flush();
  // Asks the system to make the file durable. Returns 0 or the error.
  int Commit();
  // Makes the file end at `position`: pending bytes before it are written
  // out, those at or after it dropped, and the buffer is emptied and
  // stale. Returns 0 or the error.
  int Cut(std::uint64_t position);

  // Forgets everything buffered without writing it (the file was closed).
  void Reset();

  bool caching() const { return caching_; }
  bool dirty() const { return dirty_; }
  std::size_t size() const { return data_.size(); }
  int error() const { return error_; }
  std::uint64_t position() const { return caching_ ? offset_ + cursor_ : file_position_; }

 private:
  int Fail(int error);
  bool Serves(std::uint64_t position, std::size_t n) const;
  int Refill(std::uint64_t position);
  void PlaceSentinel();

  TextFileHandle* handle_;
  std::vector<unsigned char> data_;
  bool caching_ = false;
  bool dirty_ = false;
  bool stale_ = true;
  bool at_end_ = false;       // the file ends at offset_ + valid_
  std::uint64_t offset_ = 0;  // file offset of data_[0]
  std::size_t valid_ = 0;
  std::size_t cursor_ = 0;
  // The pending bytes: data_[dirty_begin_, dirty_end_), while dirty_.
  std::size_t dirty_begin_ = 0;
  std::size_t dirty_end_ = 0;
  std::uint64_t file_position_ = 0;  // the position without caching
  int error_ = 0;
};

}  // namespace text

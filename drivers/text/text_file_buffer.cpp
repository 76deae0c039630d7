/*
 * Implements TextFileBuffer's cached and uncached paths over the handle's os::File. With caching
 * on, Window and Read go through Serves and Refill, and Refill writes out pending bytes before it
 * reloads the area from the file. Write gathers bytes in the area and widens the pending range
 * dirty_begin_..dirty_end_, which Flush, Seek, SetUp and Cut write out. With caching off, Read and
 * Write call the file directly at file_position_. Failures go through Fail, which stores a nonzero
 * error_ and returns it.
 */
#include "drivers/text/text_file_buffer.h"

#include <algorithm>
#include <cstring>

#include "os/error_numbers.h"

namespace text {

int TextFileBuffer::Fail(int error) {
  // A zero error would read as success, so it becomes kErrAccessDenied; this is what keeps error()
  // nonzero after Window returns null.
  error_ = error != 0 ? error : os::kErrAccessDenied;
  return error_;
}

int TextFileBuffer::SetUp(bool caching, std::size_t size) {
  if (size == 0) return Fail(os::kErrAccessDenied);
  // Pending bytes go out first whatever changes, so that nothing written
  // under one setting is left behind when the other takes over.
  if (int error = Flush(); error != 0) return error;
  // The new area starts zeroed and stale, so the next Window reads from the file even with caching
  // on.
  data_.assign(size, 0);
  caching_ = caching;
  offset_ = 0;
  valid_ = 0;
  cursor_ = 0;
  stale_ = true;
  at_end_ = false;
  return error_ = 0;
}

void TextFileBuffer::Reset() {
  dirty_ = false;
  stale_ = true;
  at_end_ = false;
  offset_ = 0;
  valid_ = 0;
  cursor_ = 0;
  file_position_ = 0;
  error_ = 0;
}

void TextFileBuffer::PlaceSentinel() {
  // The Ctrl-Z fits only when the file ended inside the area. For example, a 10-byte file read at
  // 6 into an 8-byte area gives valid_ 4, so data_[4] becomes 0x1A. A full area has no room for
  // one.
  if (at_end_ && valid_ < data_.size()) data_[valid_] = kCtrlZ;
}

bool TextFileBuffer::Serves(std::uint64_t position, std::size_t n) const {
  // Example: with offset_ 6, valid_ 4, size 8 and at_end_ set, a window at 6 of 8 bytes ends at
  // 14, past 10 but within 6 + 8, so it is served. A window at 11 starts past the Ctrl-Z and is
  // not served.
  if (stale_ || position < offset_) return false;
  const std::uint64_t end = offset_ + valid_;
  if (position + n <= end) return true;
  // At the end of the file the Ctrl-Z after the valid bytes stops every
  // reader, so a window reaching past them is still served.
  return at_end_ && valid_ < data_.size() && position <= end &&
         position + n <= offset_ + data_.size();
}

int TextFileBuffer::Refill(std::uint64_t position) {
  // Pending bytes must reach the file before the area is overwritten, or they would be lost. If
  // that write-out fails, the area and its pending bytes stay as they were.
  if (int error = Flush(); error != 0) return error;
  os::File* file = handle_->file();
  if (file == nullptr) return Fail(os::kErrAccessDenied);
  std::size_t got = 0;
  if (int error = file->ReadAt(position, data_.data(), data_.size(), &got); error != 0) {
    // After a failed read the area's contents are unknown, so it is marked empty and stale.
    stale_ = true;
    valid_ = 0;
    return Fail(error);
  }
  offset_ = position;
  cursor_ = 0;
  valid_ = got;
  stale_ = false;
  // A short read means the file ends at offset_ + got.
  at_end_ = got < data_.size();
  PlaceSentinel();
  return error_ = 0;
}

const unsigned char* TextFileBuffer::Window(std::uint64_t position, std::size_t n) {
  // A window larger than the area cannot be returned in one piece: Window(0, 9) on an 8-byte area
  // fails with 5. An area that was never set up is empty and fails the same way.
  if (data_.empty() || n > data_.size()) {
    Fail(os::kErrAccessDenied);
    return nullptr;
  }
  // Without caching every call refills, so each window shows the file as it is now.
  if (!(caching_ && Serves(position, n))) {
    if (Refill(position) != 0) return nullptr;
  }
  error_ = 0;
  return data_.data() + (position - offset_);
}

std::int64_t TextFileBuffer::Read(void* dest, std::size_t n) {
  if (!caching_) {
    os::File* file = handle_->file();
    if (file == nullptr) return Fail(os::kErrAccessDenied), -1;
    std::size_t got = 0;
    if (int error = file->ReadAt(file_position_, dest, n, &got); error != 0) {
      return Fail(error), -1;
    }
    file_position_ += got;
    error_ = 0;
    return static_cast<std::int64_t>(got);
  }
  // If the area does not serve the cursor's position, Refill starts it at offset_ + cursor_ and
  // resets cursor_ to 0, so the copy below still starts at data_ + cursor_.
  if (Window(offset_ + cursor_, n) == nullptr) return -1;
  // Only valid bytes are copied. Example: a 10-byte file with a 4-byte area and Seek(2) refills at
  // 2 with valid_ 4, so Read(3) copies "234". At the end of the file fewer bytes come back, and 0
  // once the cursor reaches valid_.
  std::size_t count = std::min(n, valid_ > cursor_ ? valid_ - cursor_ : 0);
  std::memcpy(dest, data_.data() + cursor_, count);
  cursor_ += count;
  return static_cast<std::int64_t>(count);
}

std::int64_t TextFileBuffer::Write(const void* src, std::size_t n) {
  if (!caching_) {
    os::File* file = handle_->file();
    if (file == nullptr) return Fail(os::kErrAccessDenied), -1;
    if (file->WriteAt(file_position_, src, n) != 0) return Fail(os::kErrAccessDenied), -1;
    file_position_ += n;
    error_ = 0;
    return static_cast<std::int64_t>(n);
  }
  // A write larger than the area cannot be held pending, so 5 bytes into a 4-byte area return -1
  // with error 5.
  if (n > data_.size()) return Fail(os::kErrAccessDenied), -1;
  // Example: in a 4-byte area with cursor 3 after "abc", writing "def" needs 6 bytes. So "abc" is
  // written out and the area moves on to start at file offset 3.
  if (cursor_ + n > data_.size()) {
    if (Flush() != 0) return -1;
    // The end-of-file mark survives only when the cursor stood at or past the valid bytes, so the
    // new offset_ is not before the recorded end.
    at_end_ = at_end_ && cursor_ >= valid_;
    offset_ += cursor_;
    cursor_ = 0;
    valid_ = 0;
  }
  std::memcpy(data_.data() + cursor_, src, n);
  // Only the bytes written here go out at the write-out: the others may be
  // older than what another station has since written to the file.
  if (!dirty_) {
    // The first pending write opens the range; later writes widen it to cover both, so one WriteAt
    // at the write-out carries them all.
    dirty_begin_ = cursor_;
    dirty_end_ = cursor_ + n;
  } else {
    dirty_begin_ = std::min(dirty_begin_, cursor_);
    dirty_end_ = std::max(dirty_end_, cursor_ + n);
  }
  dirty_ = true;
  cursor_ += n;
  // valid_ grows over the written bytes so that Read and Window see them before they reach the
  // file.
  valid_ = std::max(valid_, cursor_);
  // The Ctrl-Z is placed again after the new last byte when a write extends the valid bytes at the
  // end of the file.
  PlaceSentinel();
  error_ = 0;
  return static_cast<std::int64_t>(n);
}

int TextFileBuffer::Seek(std::uint64_t position) {
  if (!caching_) {
    if (int error = Flush(); error != 0) return error;
    file_position_ = position;
    return error_ = 0;
  }
  // A position inside the area, or just past its valid bytes, only moves the cursor and keeps
  // pending bytes pending.
  if (position >= offset_ && position <= offset_ + valid_) {
    cursor_ = static_cast<std::size_t>(position - offset_);
    return error_ = 0;
  }
  // Any other position first writes out the pending bytes. The area is then emptied and made to
  // start there without a read, so a far append never rewrites bytes that were only read.
  if (int error = Flush(); error != 0) return error;
  offset_ = position;
  cursor_ = 0;
  valid_ = 0;
  stale_ = true;
  at_end_ = false;
  return error_ = 0;
}

int TextFileBuffer::Flush() {
  // With nothing pending this succeeds without any file call, even when no file is open.
  if (!dirty_) return error_ = 0;
  os::File* file = handle_->file();
  // Writes exactly data_[dirty_begin_, dirty_end_) at its file offset. Any failure, a missing file
  // included, gives kErrAccessDenied and keeps dirty_, so a later Flush retries the same bytes.
  if (file == nullptr || file->WriteAt(offset_ + dirty_begin_, data_.data() + dirty_begin_,
                                       dirty_end_ - dirty_begin_) != 0) {
    return Fail(os::kErrAccessDenied);
  }
  dirty_ = false;
  return error_ = 0;
}

int TextFileBuffer::Commit() {
  os::File* file = handle_->file();
  if (file == nullptr) return Fail(os::kErrAccessDenied);
  // Bytes still pending in the area are not written here; only what has already reached the file
  // is made durable.
  if (int error = file->Flush(); error != 0) return Fail(error);
  return error_ = 0;
}

int TextFileBuffer::Cut(std::uint64_t position) {
  os::File* file = handle_->file();
  if (file == nullptr) return Fail(os::kErrAccessDenied);
  // Example: pending "abcdef" at file offset 10 with a cut at 12 gives end min(6, 2) = 2, so only
  // "ab" is written.
  if (dirty_ && offset_ + dirty_begin_ < position) {
    // Only the pending bytes before the cut still belong to the file.
    const auto end =
        static_cast<std::size_t>(std::min<std::uint64_t>(dirty_end_, position - offset_));
    if (file->WriteAt(offset_ + dirty_begin_, data_.data() + dirty_begin_, end - dirty_begin_) !=
        0) {
      return Fail(os::kErrAccessDenied);
    }
  }
  // Pending bytes at or after the cut are dropped here, even if SetEnd then fails.
  dirty_ = false;
  if (int error = file->SetEnd(position); error != 0) {
    stale_ = true;
    valid_ = 0;
    return Fail(error);
  }
  // The area no longer matches the shortened file, so it is emptied and stale. The cached position
  // returns to 0, while the uncached position lands at the cut.
  offset_ = 0;
  valid_ = 0;
  cursor_ = 0;
  stale_ = true;
  at_end_ = false;
  file_position_ = position;
  return error_ = 0;
}

}  // namespace text

/*
 * Wraps an optional os::File: every length is checked to be a multiple of 64 bytes, reads are
 * deciphered and writes enciphered when a cipher is set, and the first failed write stays as a
 * sticky error that skips later writes. A header read is copied from the layer's shared view when
 * there is no cipher and the view is already in place. Without a disk file each call returns 0 or
 * the sticky error.
 */
#include "drivers/lgr/physical_file.h"

#include <atomic>
#include <cstring>

#include "drivers/lgr/format.h"

namespace lgr {

LgrPhysicalFile::LgrPhysicalFile(std::unique_ptr<os::File> file, const LgrInternalErrors* errors)
    : file_(std::move(file)), errors_(errors) {}

void LgrPhysicalFile::Reset(std::unique_ptr<os::File> file) {
  file_ = std::move(file);
  // A new file starts with no sticky error and no cipher.
  sticky_error_ = 0;
  cipher_.reset();
}

int LgrPhysicalFile::Read(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  // A bad length is only reported; the read still goes ahead.
  if (n % 64 != 0) errors_->Report(2269);
  if (file_ == nullptr) return 0;
  // The header, while the layer shows it in a view of the file: the same
  // bytes a read would give (the view shares the file's pages), without a
  // system call.
  if (offset == 0 && n == kHeaderBytes && SharedHeaderAtHand()) {
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(buf, file_->SharedHead(n), n);
    *got = n;
    return 0;
  }
  const int err = file_->ReadAt(offset, buf, n, got);
  // Only the *got bytes actually read are deciphered.
  if (err == 0 && cipher_ != nullptr) cipher_->Decipher(static_cast<std::uint8_t*>(buf), *got);
  return err;
}

int LgrPhysicalFile::Write(std::uint64_t offset, const void* buf, std::size_t n) {
  if (n % 64 != 0) errors_->Report(2283);
  // With no file the sticky error stays 0, so this returns 0 without writing.
  if (file_ == nullptr || sticky_error_ != 0) return sticky_error_;
  if (cipher_ != nullptr) {
    // The caller's bytes stay plain: encipher a copy.
    const auto* plain = static_cast<const std::uint8_t*>(buf);
    // scratch_ keeps its capacity, so later writes of this size reuse it.
    scratch_.assign(plain, plain + n);
    cipher_->Encipher(scratch_.data(), n);
    buf = scratch_.data();
  }
  sticky_error_ = file_->WriteAt(offset, buf, n);
  return sticky_error_;
}

int LgrPhysicalFile::WriteGather(std::uint64_t offset, std::span<const os::WritePiece> pieces) {
  for (const os::WritePiece& piece : pieces) {
    if (piece.size % 64 != 0) errors_->Report(2283);
  }
  if (file_ == nullptr || sticky_error_ != 0) return sticky_error_;
  if (cipher_ != nullptr) {
    // With a cipher the pieces are joined into scratch_, enciphered as one run and written by a
    // single WriteAt at `offset`.
    scratch_.clear();
    for (const os::WritePiece& piece : pieces) {
      const auto* plain = static_cast<const std::uint8_t*>(piece.data);
      scratch_.insert(scratch_.end(), plain, plain + piece.size);
    }
    cipher_->Encipher(scratch_.data(), scratch_.size());
    sticky_error_ = file_->WriteAt(offset, scratch_.data(), scratch_.size());
  } else {
    sticky_error_ = file_->WriteGatherAt(offset, pieces);
  }
  return sticky_error_;
}

int LgrPhysicalFile::Flush() { return file_ ? file_->Flush() : 0; }

const std::uint8_t* LgrPhysicalFile::SharedHeader() const {
  if (file_ == nullptr || cipher_ != nullptr) return nullptr;
  return file_->SharedHead(kHeaderBytes);
}

bool LgrPhysicalFile::SharedHeaderAtHand() const {
  return file_ != nullptr && cipher_ == nullptr && file_->SharedHeadAtHand(kHeaderBytes);
}

int LgrPhysicalFile::SetEnd(std::uint64_t size) { return file_ ? file_->SetEnd(size) : 0; }

int LgrPhysicalFile::Size(std::uint64_t* size) {
  *size = 0;
  return file_ ? file_->Size(size) : 0;
}

}  // namespace lgr

#pragma once
// `LgrPhysicalFile`: the disk file under one LGR file, reached only through
// the file layer. Reads and writes are whole multiples of 64 bytes. The first
// failed write is kept as a sticky error and every later write is skipped
// until the commit clears it, so a commit can check once at its end.
// A file whose FILE names an owner carries an owner cipher: every byte
// goes to the disk enciphered and comes back deciphered, so everything
// above this object sees plain pages.
// REQUIRES: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "drivers/lgr/internal_error.h"
#include "drivers/lgr/owner_cipher.h"
#include "os/file_layer.h"

namespace lgr {

class LgrPhysicalFile {
 public:
  // `file` may be null: a tree without a disk file. `errors` must outlive
  // this object; it reports lengths that are not multiples of 64 (defects).
  LgrPhysicalFile(std::unique_ptr<os::File> file, const LgrInternalErrors* errors);
  LgrPhysicalFile(const LgrPhysicalFile&) = delete;
  LgrPhysicalFile& operator=(const LgrPhysicalFile&) = delete;

  bool has_file() const { return file_ != nullptr; }
  os::File* file() const { return file_.get(); }
  // Closes the disk file (if any) and takes another, without a cipher.
  void Reset(std::unique_ptr<os::File> file);
  // From now on enciphers every write and deciphers every read with
  // `cipher` (null: none). Set it before the first read of the file.
  void SetCipher(std::unique_ptr<const LgrOwnerCipher> cipher) { cipher_ = std::move(cipher); }
  bool has_cipher() const { return cipher_ != nullptr; }

  // Reads n bytes at offset; *got < n only at the end of the file (0 without
  // a disk file). With a cipher the whole 64-byte blocks read come back
  // deciphered. Returns 0 or the file layer's error number.
  int Read(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got);
  // Writes n bytes at offset unless the sticky error is set. Returns the
  // sticky error after the write (0 when it succeeded or there is no file).
  int Write(std::uint64_t offset, const void* buf, std::size_t n);
  // Writes the pieces one after another from offset, as Write of their
  // bytes joined would (the file layer gathers them; a cipher enciphers a
  // joined copy). Each piece is a multiple of 64 bytes long.
  int WriteGather(std::uint64_t offset, std::span<const os::WritePiece> pieces);
  // Flush, cut or extend, and size. Each returns 0 or the layer's error
  // number (0 without a disk file).
  int Flush();
  int SetEnd(std::uint64_t size);
  int Size(std::uint64_t* size);

  // The 512 header bytes as the file layer's shared view shows them, or
  // null: no such view, or a cipher (the view shows enciphered bytes).
  const std::uint8_t* SharedHeader() const;
  // Whether SharedHeader() answers without a system call: the layer has
  // the view in place already (kept from an earlier open of the file).
  bool SharedHeaderAtHand() const;

  int sticky_error() const { return sticky_error_; }
  void ClearStickyError() { sticky_error_ = 0; }

 private:
  std::unique_ptr<os::File> file_;
  const LgrInternalErrors* errors_;
  int sticky_error_ = 0;
  std::unique_ptr<const LgrOwnerCipher> cipher_;
  std::vector<std::uint8_t> scratch_;  // the enciphered copy of a write
};

}  // namespace lgr

/*
 * Implements the file object and its header handling. Construction wires the physical file to the
 * file's internal-error report and installs the default access hook. `BeginAccess` and
 * `AfterDiskRead` forward to whichever hook is set, and succeed when none is. `DiscardChanges`
 * drops every page and either restores the committed header or clears the signature, so that the
 * next `BeginAccess` reloads the header through `LgrLoadHeader`. Number handing works on the
 * header image only and marks the file dirty.
 */
#include "drivers/lgr/btree_file.h"

#include <cstring>

namespace lgr {

// Both links of the shared nil item point back to itself, so following a child link from nil stays
// at nil.
LgrItem LgrBTreeFile::nil = {.left = &LgrBTreeFile::nil, .right = &LgrBTreeFile::nil};

LgrBTreeFile::LgrBTreeFile() : LgrBTreeFile(nullptr, false) {}

LgrBTreeFile::LgrBTreeFile(std::unique_ptr<os::File> file, bool read)
    : physical(std::move(file), &internal_errors),
      read_mode(read),
      access_hook_(std::make_unique<LgrReadHeaderOnce>()) {
  // Set before any load, so a tree whose header is never read from disk still carries a header
  // size.
  header.header_size = kHeaderBytes;
  *cache.owner = this;
}

LgrBTreeFile::~LgrBTreeFile() { LgrDropAllPages(*this); }

int LgrBTreeFile::BeginAccess() { return access_hook_ ? access_hook_->BeginAccess(*this) : 0; }

int LgrBTreeFile::AfterDiskRead() { return access_hook_ ? access_hook_->AfterDiskRead(*this) : 0; }

void LgrBTreeFile::DiscardChanges() {
  // Taken before the pages are dropped. While a journal is being read through, the committed base
  // is not restored; the header is cleared instead and read again at the next access.
  const bool reading_through = !journal_map.empty();
  dirty = false;
  LgrDropAllPages(*this);
  temp_page_counter = 0;
  access.phase0_done = false;
  access.journaled.clear();
  // Back to the committed header at once, so that nothing placement or a
  // new number changed survives into a later commit of the same access.
  if (access.base_valid && !reading_through) {
    header = access.base;
  } else {
    // Without the signature, `LgrReadHeaderOnce::BeginAccess` reloads the header at the next
    // access.
    header.ClearSignature();
    access.seen_valid = false;
    access.base_valid = false;
  }
}

int LgrReadHeaderOnce::BeginAccess(LgrBTreeFile& file) {
  // A header image that carries the signature counts as already loaded, so no disk read happens.
  if (file.header.HasSignature()) return 0;
  return LgrLoadHeader(file);
}

int LgrLoadHeader(LgrBTreeFile& file) {
  std::uint8_t bytes[kHeaderBytes];
  std::size_t got = 0;
  if (const int err = file.physical.Read(0, bytes, kHeaderBytes, &got); err != 0) return err;
  LgrFileHeader h;
  // Zero bytes read means an empty file or no disk file: a fresh header that has only the
  // signature set.
  if (got == 0) {
    h.SetSignature();
  } else if (got < kHeaderBytes || LgrDecodeHeader(bytes, &h) != 0) {
    return di::ErrInvalidDataFile;
  }
  // Cached pages belong to the old header image, so they are dropped before it is replaced, and
  // temporary page numbering restarts.
  LgrDropAllPages(file);
  file.header = h;
  file.temp_page_counter = 0;
  return 0;
}

int LgrNextNumber(LgrBTreeFile& file, std::uint8_t out[4]) {
  // Reaching this in read access is a defect and is reported as internal error 1163.
  if (file.read_mode) file.internal_errors.Report(1163);
  if (const int err = file.BeginAccess(); err != 0) return err;
  // The dirty mark and the copy follow only a successful increment, so a refused number leaves the
  // file unchanged.
  if (const int err = LgrIncrementNumber(&file.header.last_number); err != 0) return err;
  file.dirty = true;
  std::memcpy(out, file.header.last_number.data(), 4);
  return 0;
}

void LgrSetLastNumber(LgrBTreeFile& file, const std::uint8_t number[4]) {
  std::memcpy(file.header.last_number.data(), number, 4);
  file.dirty = true;
}

}  // namespace lgr

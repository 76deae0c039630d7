#include "drivers/lgr/journal.h"

#include <algorithm>
#include <cstring>

namespace lgr {
namespace {

// Reads bytes from a physical file or from memory, for the one walk.
struct Source {
  LgrPhysicalFile* physical = nullptr;
  std::span<const std::uint8_t> bytes;

  int Size(std::uint64_t* size) {
    if (physical) return physical->Size(size);
    *size = bytes.size();
    return 0;
  }
  // Exactly n bytes or an error (di::ErrInvalidDataFile past the end).
  int Read(std::uint64_t offset, std::uint8_t* buf, std::size_t n) {
    if (physical) {
      std::size_t got = 0;
      if (const int err = physical->Read(offset, buf, n, &got); err != 0) return err;
      return got == n ? 0 : di::ErrInvalidDataFile;
    }
    if (offset > bytes.size() || bytes.size() - offset < n) return di::ErrInvalidDataFile;
    std::memcpy(buf, bytes.data() + offset, n);
    return 0;
  }
};

int Map(Source& src, const LgrFileHeader& disk, LgrJournal* out) {
  out->blocks.clear();
  const std::uint64_t start = disk.journal_start;
  const std::uint64_t end = disk.journal_end;
  std::uint64_t size = 0;
  if (const int err = src.Size(&size); err != 0) return err;
  if (end <= start || end > size || start < LgrPageAreaEnd(disk)) return di::ErrInvalidDataFile;
  if ((end - start) % kPageUnit != 0) return di::ErrInvalidDataFile;
  std::uint64_t at = start;
  bool header_seen = false;
  while (at < end) {
    std::uint8_t head[kPageUnit];
    if (const int err = src.Read(at, head, kPageUnit); err != 0) return err;
    const std::uint64_t home = GetU32(head);
    const std::uint32_t stored = GetU16(head + 4);
    const std::uint32_t bytes = static_cast<std::uint32_t>(LgrSizeClass(stored)) * kPageUnit;
    if (bytes == 0 || bytes > kMaxPageBytes || end - at < bytes) return di::ErrInvalidDataFile;
    if (home == 0) {
      if (stored != kHeaderBytes || at + bytes != end) return di::ErrInvalidDataFile;
      std::uint8_t h[kHeaderBytes];
      if (const int err = src.Read(at, h, kHeaderBytes); err != 0) return err;
      if (LgrDecodeHeader(h, &out->header) != 0) return di::ErrInvalidDataFile;
      header_seen = true;
    }
    out->blocks.push_back({home, at, bytes});
    at += bytes;
  }
  if (!header_seen) return di::ErrInvalidDataFile;
  // Every page block must fill a slot of the new state and lie below the
  // journal, so that replay writes only where the new page area says.
  const LgrFileHeader& h = out->header;
  if (LgrPageAreaEnd(h) > start) return di::ErrInvalidDataFile;
  for (const LgrJournalBlock& b : out->blocks) {
    if (b.home == 0) continue;
    if (b.home < kHeaderBytes || (b.home - kHeaderBytes) % kPageUnit != 0)
      return di::ErrInvalidDataFile;
    const auto address = static_cast<std::uint32_t>((b.home - kHeaderBytes) / kPageUnit);
    if (!LgrIsSlotStart(h, address)) return di::ErrInvalidDataFile;
    if (static_cast<std::uint32_t>(LgrBlockClassOf(h, address)) * kPageUnit != b.size) {
      return di::ErrInvalidDataFile;
    }
    if (b.home + b.size > start) return di::ErrInvalidDataFile;
  }
  return 0;
}

// The header of the journal that a torn header names. Both headers a
// crash can leave half-written at offset 0 while a journal is marked (the
// marked old header and the journaled new one, during phase 1 or a replay)
// carry the signature and the same journal bounds, which lie in their first
// bytes; so a header that does not check but names a journal whose last
// block is a header naming that same journal is taken to be that header.
int TornHeaderFromJournal(Source& src, const std::uint8_t bytes[kHeaderBytes], LgrFileHeader* out) {
  if (GetU32(bytes) != 0 || GetU16(bytes + 4) != kHeaderBytes) return di::ErrInvalidDataFile;
  if (std::memcmp(bytes + 14, kSignature, 4) != 0) return di::ErrInvalidDataFile;
  const std::uint32_t start = GetU32(bytes + 6);
  const std::uint32_t end = GetU32(bytes + 10);
  if (end <= start || end - start < kHeaderBytes) return di::ErrInvalidDataFile;
  std::uint8_t journaled[kHeaderBytes];
  if (const int err = src.Read(end - kHeaderBytes, journaled, kHeaderBytes); err != 0) return err;
  LgrFileHeader h;
  if (GetU32(journaled) != 0 || GetU16(journaled + 4) != kHeaderBytes ||
      LgrDecodeHeader(journaled, &h) != 0 || h.journal_start != start || h.journal_end != end) {
    return di::ErrInvalidDataFile;
  }
  *out = h;
  return 0;
}

int DecodeOrRescue(Source& src, const std::uint8_t bytes[kHeaderBytes], LgrFileHeader* out,
                   bool* torn) {
  if (torn != nullptr) *torn = false;
  if (LgrDecodeDiskHeader(bytes, out) == 0) return 0;
  const int err = TornHeaderFromJournal(src, bytes, out);
  if (err == 0 && torn != nullptr) *torn = true;
  return err;
}

}  // namespace

int LgrDecodeRecoverableHeader(LgrPhysicalFile& physical, const std::uint8_t bytes[kHeaderBytes],
                               LgrFileHeader* out, bool* torn) {
  Source src{&physical, {}};
  return DecodeOrRescue(src, bytes, out, torn);
}

int LgrDecodeRecoverableHeaderBytes(std::span<const std::uint8_t> bytes, LgrFileHeader* out,
                                    bool* torn) {
  if (bytes.size() < kHeaderBytes) return di::ErrInvalidDataFile;
  Source src{nullptr, bytes};
  return DecodeOrRescue(src, bytes.data(), out, torn);
}

LgrFileHeader LgrEmptyHeader() {
  LgrFileHeader h;
  h.SetSignature();
  return h;
}

int LgrDecodeDiskHeader(const std::uint8_t bytes[kHeaderBytes], LgrFileHeader* out) {
  if (std::all_of(bytes, bytes + kHeaderBytes, [](std::uint8_t b) { return b == 0; })) {
    *out = LgrEmptyHeader();
    return 0;
  }
  if (GetU32(bytes) != 0 || GetU16(bytes + 4) != kHeaderBytes) return di::ErrInvalidDataFile;
  return LgrDecodeHeader(bytes, out);
}

int LgrMapJournal(LgrPhysicalFile& physical, const LgrFileHeader& disk, LgrJournal* out) {
  Source src{&physical, {}};
  return Map(src, disk, out);
}

int LgrMapJournalBytes(std::span<const std::uint8_t> bytes, LgrJournal* out) {
  LgrFileHeader disk;
  if (LgrDecodeRecoverableHeaderBytes(bytes, &disk, nullptr) != 0) return di::ErrInvalidDataFile;
  Source src{nullptr, bytes};
  return Map(src, disk, out);
}

int LgrApplyJournal(LgrPhysicalFile& physical, const LgrJournal& journal) {
  physical.ClearStickyError();
  std::vector<std::uint8_t> buf;
  for (const LgrJournalBlock& b : journal.blocks) {
    buf.resize(b.size);
    std::size_t got = 0;
    if (const int err = physical.Read(b.at, buf.data(), b.size, &got); err != 0) return err;
    if (got != b.size) return di::ErrInvalidDataFile;
    if (const int err = physical.Write(b.home, buf.data(), b.size); err != 0) return err;
  }
  return 0;
}

int LgrClearJournal(LgrPhysicalFile& physical, std::uint8_t written[kHeaderBytes]) {
  if (const int err = physical.Flush(); err != 0) return err;
  std::size_t got = 0;
  if (const int err = physical.Read(0, written, kHeaderBytes, &got); err != 0) return err;
  LgrFileHeader h;
  if (got != kHeaderBytes || LgrDecodeDiskHeader(written, &h) != 0) return di::ErrInvalidDataFile;
  h.journal_start = h.journal_end = static_cast<std::uint32_t>(LgrPageAreaEnd(h));
  LgrEncodeHeader(h, written);
  physical.ClearStickyError();
  if (const int err = physical.Write(0, written, kHeaderBytes); err != 0) return err;
  return physical.Flush();
}

}  // namespace lgr

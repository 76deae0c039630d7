/*
 * Encodes and decodes the header at fixed byte offsets and answers questions about the page area
 * its block tables describe. Decoding fills a local copy and writes *out only when the signature
 * and table checks both pass, so a failure leaves the caller's header untouched. The class lookups
 * rely on those checks: sane blocks ascend without overlapping.
 */
#include "drivers/lgr/header.h"

#include <cstring>

namespace lgr {

bool LgrFileHeader::HasSignature() const {
  return std::memcmp(signature.data(), kSignature, 4) == 0;
}
void LgrFileHeader::SetSignature() { std::memcpy(signature.data(), kSignature, 4); }
void LgrFileHeader::ClearSignature() { signature.fill(0); }
std::uint32_t LgrFileHeader::LastNumber() const { return GetBigU32(last_number.data()); }

void LgrEncodeHeader(const LgrFileHeader& h, std::uint8_t out[kHeaderBytes]) {
  PutU32(out + 0, h.header_offset);
  PutU16(out + 4, h.header_size);
  PutU32(out + 6, h.journal_start);
  PutU32(out + 10, h.journal_end);
  std::memcpy(out + 14, h.signature.data(), 4);
  std::memcpy(out + 18, h.reserved.data(), 2);
  std::memcpy(out + 20, h.last_number.data(), 4);
  PutU32(out + 24, h.change_count);
  PutU32(out + 28, h.root_page);
  for (int i = 0; i <= kMaxClass; ++i) {
    PutU32(out + 32 + 4 * i, h.block_start[i]);
    PutU32(out + 272 + 4 * i, h.block_end[i]);
  }
}

int LgrDecodeHeader(const std::uint8_t in[kHeaderBytes], LgrFileHeader* out) {
  LgrFileHeader h;
  h.header_offset = GetU32(in + 0);
  h.header_size = GetU16(in + 4);
  h.journal_start = GetU32(in + 6);
  h.journal_end = GetU32(in + 10);
  std::memcpy(h.signature.data(), in + 14, 4);
  std::memcpy(h.reserved.data(), in + 18, 2);
  std::memcpy(h.last_number.data(), in + 20, 4);
  h.change_count = GetU32(in + 24);
  h.root_page = GetU32(in + 28);
  for (int i = 0; i <= kMaxClass; ++i) {
    h.block_start[i] = GetU32(in + 32 + 4 * i);
    h.block_end[i] = GetU32(in + 272 + 4 * i);
  }
  if (!h.HasSignature() || !LgrBlockTablesSane(h)) return di::ErrInvalidDataFile;
  *out = h;
  return 0;
}

bool LgrBlockTablesSane(const LgrFileHeader& h) {
  if (h.block_start[0] != 0 || h.block_end[0] != 0 || h.block_start[1] != 0) return false;
  for (int i = 1; i <= kMaxClass; ++i) {
    const std::uint32_t s = h.block_start[i], e = h.block_end[i];
    // Class i blocks hold whole slots of i units: class 3 from 10 to 19 spans 9 units (three
    // slots), while 10 to 20 is refused.
    if (s > e || e > kMaxAddress || (e - s) % static_cast<std::uint32_t>(i) != 0) return false;
    if (i < kMaxClass && e > h.block_start[i + 1]) return false;
  }
  return true;
}

std::uint64_t LgrPageAreaEnd(const LgrFileHeader& h) {
  for (int i = kMaxClass; i >= 1; --i) {
    // The first non-empty class found from the top ends the area, because sane blocks ascend.
    if (h.block_end[i] > h.block_start[i]) return PageHomeOffset(h.block_end[i]);
  }
  return kHeaderBytes;
}

int LgrBlockClassOf(const LgrFileHeader& h, std::uint32_t address) {
  for (int i = 1; i <= kMaxClass; ++i) {
    if (address >= h.block_start[i] && address < h.block_end[i]) return i;
  }
  return 0;
}

bool LgrIsSlotStart(const LgrFileHeader& h, std::uint32_t address) {
  const int c = LgrBlockClassOf(h, address);
  // A slot start lies whole slots into its block: class 4 starting at 100 gives 100 and 104, not
  // 102.
  return c != 0 && (address - h.block_start[c]) % static_cast<std::uint32_t>(c) == 0;
}

int LgrIncrementNumber(std::array<std::uint8_t, 4>* number) {
  std::array<std::uint8_t, 4> n = *number;
  for (int i = 3; i >= 0; --i) {
    // A byte wrapping to 0 carries one into the byte before it.
    if (++n[i] != 0) break;
  }
  // A file may already carry a number at the limit; a wrap to 0 is refused too.
  if (n[0] >= 0xFE || (*number)[0] >= 0xFE) return kErrNoMoreNumbers;
  *number = n;
  return 0;
}

}  // namespace lgr

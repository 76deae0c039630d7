#pragma once
// The 512-byte file header (`LgrFileHeader`): journal bounds, signature,
// `LastNumber`, `ChangeCount`, `RootPage` and the 59 size-class blocks of the
// page area. Encoding and decoding keep every byte, so a header read and
// written back is byte for byte the same.

#include <array>
#include <cstddef>
#include <cstdint>

#include "drivers/lgr/format.h"

namespace lgr {

inline constexpr std::uint8_t kSignature[4] = {'l', 'E', 'd', 'G'};

struct LgrFileHeader {
  std::uint32_t header_offset = 0;
  std::uint16_t header_size = kHeaderBytes;
  std::uint32_t journal_start = 0;
  std::uint32_t journal_end = 0;
  std::array<std::uint8_t, 4> signature{};
  std::array<std::uint8_t, 2> reserved{};
  std::array<std::uint8_t, 4> last_number{};  // big-endian
  std::uint32_t change_count = 0;
  std::uint32_t root_page = 0;
  std::array<std::uint32_t, kMaxClass + 1> block_start{};
  std::array<std::uint32_t, kMaxClass + 1> block_end{};
  // Bytes 512 - 32 - 480 = 0: the tables fill the header exactly.

  bool HasSignature() const;
  void SetSignature();
  void ClearSignature();
  std::uint32_t LastNumber() const;  // as a number
};

void LgrEncodeHeader(const LgrFileHeader& header, std::uint8_t out[kHeaderBytes]);
// Decodes 512 bytes. Returns 0, or di::ErrInvalidDataFile when the signature is
// missing or the block tables are not sane (see LgrBlockTablesSane).
int LgrDecodeHeader(const std::uint8_t in[kHeaderBytes], LgrFileHeader* out);

// True when entry 0 of both tables is 0, block 1 starts at 0, every block is
// a multiple of its class long, the blocks ascend without overlapping, and
// the page area stays below kMaxAddress.
bool LgrBlockTablesSane(const LgrFileHeader& header);

// Byte offset just past the highest non-empty block, or 512.
std::uint64_t LgrPageAreaEnd(const LgrFileHeader& header);

// Class of the block that contains `address`, or 0 when none does.
int LgrBlockClassOf(const LgrFileHeader& header, std::uint32_t address);
// True when `address` is the first unit of a slot of a non-empty block.
bool LgrIsSlotStart(const LgrFileHeader& header, std::uint32_t address);

// Adds one to a big-endian 4-byte number, the last byte first. Returns 0, or
// kErrNoMoreNumbers (and leaves `number` alone) when the result's leading
// byte would reach 0xFE: table numbers must stay below the name-record kind.
int LgrIncrementNumber(std::array<std::uint8_t, 4>* number);

}  // namespace lgr

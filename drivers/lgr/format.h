#pragma once
// Fixed sizes and byte helpers of the LGR file format, and the 512-byte file
// header. Numbers on disk are little-endian except `LastNumber` and the
// numbers copied from it into keys, which are big-endian so that byte order
// is numeric order.

#include <cstddef>
#include <cstdint>

#include "drivers/driver_interface/error_codes.h"

namespace lgr {

inline constexpr std::uint32_t kPageUnit = 256;
inline constexpr std::uint32_t kHeaderBytes = 512;
inline constexpr int kMaxClass = 59;                                   // size classes 1..59
inline constexpr std::uint32_t kMaxPageBytes = kMaxClass * kPageUnit;  // 15104
inline constexpr std::uint32_t kPageHeaderBytes = 13;
inline constexpr std::uint8_t kPadByte = 0xB0;

// Split rule: a page splits above kSplitAccount, or above kSplitCountAccount
// when it holds more than kSplitRecordCount records.
inline constexpr std::uint32_t kSplitAccount = 15094;
inline constexpr std::uint32_t kSplitCountAccount = 4096;
inline constexpr std::uint32_t kSplitRecordCount = 20;

// The longest record (key + data) a leaf can hold alone without splitting,
// and the longest key whose index entry an index page can hold alone.
inline constexpr std::uint32_t kMaxRecordLength = kSplitAccount - kPageHeaderBytes - 5;  // 15076
// Keys are bounded tighter than records: two index entries of the longest
// key must fit one page, or a root holding them would split forever.
inline constexpr std::uint32_t kMaxKeyLength = (kSplitAccount - kPageHeaderBytes) / 2 - 9;  // 7531

// Highest page address whose file offset still fits the 32-bit `PageOffset`.
inline constexpr std::uint32_t kMaxAddress = (0xFFFFFFFFu - kHeaderBytes) / kPageUnit;

// Error numbers the engine returns besides the file layer's and the
// interface's (damaged or foreign file content is di::ErrInvalidDataFile).
inline constexpr int kErrRecordTooLarge = 47;  // a record the tree cannot hold
inline constexpr int kErrNoMoreNumbers = 112;  // `LastNumber` exhausted: the disk-full number
// Never leaves the engine: a read that ran on its cached pages without the
// reader slot met a page it had to fetch after another station committed,
// so it must start again under the slot (refresh.h).
inline constexpr int kErrReadAgain = -4711;

inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t GetBigU32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline void PutBigU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// File offset of a page address.
inline std::uint64_t PageHomeOffset(std::uint32_t address) {
  return static_cast<std::uint64_t>(address) * kPageUnit + kHeaderBytes;
}

// Size class (units of 256 bytes) of a stored size; 0 for 0 bytes.
inline int LgrSizeClass(std::size_t stored_size) {
  return static_cast<int>((stored_size + kPageUnit - 1) / kPageUnit);
}

}  // namespace lgr

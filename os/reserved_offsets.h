#pragma once
// Byte offsets that our own programs lock for their own purposes. They lie
// far beyond any data a file of the system holds, so a lock never blocks a
// read or write of real data. The LGR lock area runs from 0x8000'0000 up to
// 0x1'8000'0400 (reader slots, writer range and one byte per table or record
// number); everything the file layer reserves for itself starts above it.

#include <cstdint>

namespace os {

// The LGR driver's lock area (its own layout is the driver's business).
inline constexpr std::uint64_t kLgrLockAreaStart = 0x8000'0000ULL;
inline constexpr std::uint64_t kLgrLockAreaEnd = 0x1'8000'0400ULL;  // exclusive

// Share-mode emulation of the file layer.
inline constexpr std::uint64_t kShareAreaStart = 0x2'0000'0000ULL;
// Held briefly while an open checks and takes its share, so that the check
// and the take are one step between processes.
inline constexpr std::uint64_t kShareGateByte = kShareAreaStart;
// Held (shared read lock) by every open that has read access / write access.
inline constexpr std::uint64_t kShareReaderByte = kShareAreaStart + 1;
inline constexpr std::uint64_t kShareWriterByte = kShareAreaStart + 2;
// Held by every open that denies others read / write access.
inline constexpr std::uint64_t kShareDenyReadByte = kShareAreaStart + 3;
inline constexpr std::uint64_t kShareDenyWriteByte = kShareAreaStart + 4;

// The profile (INI) functions lock this byte of the INI file itself while
// they re-read and rewrite it.
inline constexpr std::uint64_t kProfileGateByte = kShareAreaStart + 16;

static_assert(kShareAreaStart >= kLgrLockAreaEnd);

}  // namespace os

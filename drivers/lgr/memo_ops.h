#pragma once
// Memo chunks: each memo of a record is stored as chunks of at most 256
// bytes under the key table, 0xFC, record number, memo index (0-based),
// chunk number (16 bits, big-endian, from 0). A text memo stores its
// buffer without trailing blanks (nothing when all blank), cut into chunks
// of 256 bytes; a binary memo's first chunk holds its 4-byte length
// (little-endian) and then up to 256 of its bytes, every later chunk the
// next 256, so that byte i of the memo lies in chunk i / 256. Files written
// before cut length word and bytes as one stream into 256-byte chunks; the
// loader reads both. Chunk text needs no OEM conversion: both character sets are
// UTF-8 here.
// REQUIRES: one thread at a time; the table is attached; changing calls
// need write access.

#include <cstdint>

#include "drivers/lgr/table_desc.h"

namespace lgr {

inline constexpr std::uint32_t kMemoChunkBytes = 256;
inline constexpr std::uint32_t kMaxMemoChunks = 65536;
// The largest binary memo: its length word and bytes fill 65536 chunks.
inline constexpr std::uint64_t kMaxBlobBytes =
    static_cast<std::uint64_t>(kMaxMemoChunks) * kMemoChunkBytes - 4;

// Inserts every chunk of every memo of record `record` (ADD). Returns 0 or
// the tree's error.
int LgrWriteMemos(LgrTableDesc& table, std::uint32_t record);

// Loads the memos of record `record` into the memo buffers: each text memo
// gets its chunks one after another, at most its MaxSize bytes (a longer
// stored memo is cut), and blanks after them; a binary memo gets its stored
// bytes, no more than the chunks actually hold, no more than its stored
// length and never more than kMaxBlobBytes. Chunks of a memo index the
// table does not declare are ignored. With `hash` the hash of the stored
// chunks is set as LgrHashMemoChunks gives it. Returns 0 or the tree's
// error.
int LgrLoadMemos(LgrTableDesc& table, std::uint32_t record, std::uint64_t* hash);

// Rewrites the memos of record `record` from the buffers (PUT): a stored
// chunk equal to the new one stays, others are replaced, and chunks past a
// memo's new end are deleted; an unchanged memo causes no write. Returns 0
// or the tree's error.
int LgrUpdateMemos(LgrTableDesc& table, std::uint32_t record);

// Deletes every memo chunk of record `record` (DELETE). Returns 0 or the
// tree's error.
int LgrDeleteMemos(LgrTableDesc& table, std::uint32_t record);

// A hash over the keys and data of every stored memo chunk of `record`, so
// that WATCH notices a change to the memos alone. Returns 0 or the tree's
// error.
int LgrHashMemoChunks(LgrTableDesc& table, std::uint32_t record, std::uint64_t* hash);

}  // namespace lgr

#pragma once
// The record stream of a page image (`LgrRecordEntry`): per record a flag
// byte (0x80 HasLength, 0x40 HasKeyLength, 0x3F SharedPrefix), the lengths
// that differ from the previous record's, and the bytes after the prefix
// shared with the previous record (at most 63 bytes are shared).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drivers/lgr/item.h"

namespace lgr {

// Appends the entries of `records` (in key order) to *out.
void LgrEncodeRecordStream(std::span<const LgrItem* const> records, std::vector<std::uint8_t>* out);

// Parses `count` entries from in[0..len) and appends them to *out as new
// records. Returns 0, or di::ErrInvalidDataFile when the first entry lacks either
// length, a field or the bytes run past `len`, SharedPrefix exceeds the
// previous or the own length, KeyLength exceeds Length, or the parse does not
// end exactly at `len`. Key order is not checked here.
int LgrDecodeRecordStream(const std::uint8_t* in, std::size_t len, std::uint32_t count,
                          std::vector<LgrItemPtr>* out);

}  // namespace lgr

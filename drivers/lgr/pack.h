#pragma once
// Run-length packing of a page's record stream (`LgrPack`, `LgrUnpack`).
// The packed form is a sequence of groups: a count L (variable-length
// number) and L literal bytes, then, unless the output is complete, a count R
// of further copies of the last literal byte. Variable-length numbers carry
// 7 bits per byte, least significant first; bit 0x80 means "more follows".

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lgr {

// Packs `in`. Returns false, leaving *out empty, when `in` holds no run of 4
// or more equal bytes (such a stream is stored unpacked).
bool LgrPack(const std::uint8_t* in, std::size_t n, std::vector<std::uint8_t>* out);
// The same, but gives up (false, *out empty) as soon as the packed form
// would be longer than `limit` bytes: a page packs only when that saves a
// unit, and most streams show early that it will not.
bool LgrPackWithin(const std::uint8_t* in, std::size_t n, std::size_t limit,
                   std::vector<std::uint8_t>* out);

// Unpacks from in[0..in_len) exactly out_len bytes into out. Returns 0, or
// di::ErrInvalidDataFile when a count is malformed, a group would overrun the
// output, a repeat has no byte to repeat, or the input ends too early.
// Bytes after the point where the output is complete are ignored.
int LgrUnpack(const std::uint8_t* in, std::size_t in_len, std::uint8_t* out, std::size_t out_len);

}  // namespace lgr

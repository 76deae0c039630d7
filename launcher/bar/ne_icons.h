#pragma once
// Icons kept in the resources of NE files, the 16-bit executable format
// of older programs and of many ".icl" icon libraries. Their icon groups
// and icon images are the records that PE files keep, so a group found
// here is rebuilt as an ICO file by peIconGroupAsIco (pe_icons.h).
//
// The input is outside data that a user picks: every offset and size is
// checked against the input's length before it is read, the resource
// table's entries are capped, and images beyond the caps of pe_icons.h are
// left out. A malformed file simply has no icons. Plain C++ with no Qt, so
// that the fuzz target links this file alone.
//
// Thread-safe: the functions keep no state.

#include <cstddef>
#include <cstdint>

#include "launcher/bar/pe_icons.h"

namespace pegrl32 {

// The icon groups of the NE image data[0 .. size) that hold at least one
// usable image, in resource order; none for anything that is not a
// readable NE image with icons.
PeIconGroups neIconGroups(const std::uint8_t* data, std::size_t size);

// What the fuzz target runs on one input, and the unit tests on its seed
// corpus: reads the groups and rebuilds the first few; returns the count.
// Aborts when a counted group cannot be rebuilt.
int neIconsFuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace pegrl32

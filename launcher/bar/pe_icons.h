#pragma once
// Icons kept in the resources of PE files (".exe", ".dll", ".icl" from the
// other system or from a compatibility layer). Each icon group is rebuilt
// as the bytes of an ICO file, which Qt's own ICO plugin decodes.
//
// The input is outside data that a user picks: every offset and size is
// checked against the input's length before it is read, the tree is read
// three fixed levels deep (type, name, language) with a cap on the entries
// of each level, and images whose stored or declared size is beyond the caps
// below are left out. A malformed file simply has no icons. Plain C++ with
// no Qt, so that the fuzz target links this file alone.
//
// Thread-safe: the functions keep no state.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pegrl32 {

// Caps on what a file may make the reader do or allocate.
inline constexpr std::size_t kMaxPeResourceEntries = 4096;  // per directory
inline constexpr std::size_t kMaxPeGroupImages = 64;        // per icon group
inline constexpr std::size_t kMaxPeIconBytes = 4u << 20;    // per image
inline constexpr std::size_t kMaxPeIcoBytes = 16u << 20;    // per rebuilt group
inline constexpr std::uint32_t kMaxPeIconSide = 1024;       // pixels

// One usable image of an icon group: the offset of its group entry (whose
// first 8 bytes the ICO directory repeats) and where its data lies, all
// checked to lie inside the input.
struct PeIconImage {
  std::size_t entry = 0;
  std::size_t offset = 0;
  std::size_t size = 0;
};
using PeIconGroups = std::vector<std::vector<PeIconImage>>;

// The icon groups of the PE image data[0 .. size) that hold at least one
// usable image, in resource order; none for anything that is not a readable
// PE image with icons. Read once, they rebuild any of the groups below.
PeIconGroups peIconGroups(const std::uint8_t* data, std::size_t size);

// The number of such groups.
int peIconCount(const std::uint8_t* data, std::size_t size);

// Icon group index (in the order that peIconCount counts) rebuilt as an ICO
// file: its directory followed by the images. Empty when there is no such
// group.
std::vector<std::uint8_t> peIconGroupAsIco(const std::uint8_t* data, std::size_t size, int index);

// The same from the groups that peIconGroups read from data, into out (its
// old bytes replaced, its memory reused); false, with out empty, when there
// is no such group.
bool peIconGroupAsIco(const std::uint8_t* data, const PeIconGroups& groups, int index,
                      std::vector<std::uint8_t>& out);

// What the fuzz target runs on one input, and the unit tests on its seed
// corpus: counts the groups and rebuilds the first few; returns the count.
// Aborts when a counted group cannot be rebuilt.
int peIconsFuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace pegrl32

#pragma once
// A consistency checker for tests: reads a file's bytes on its own (not
// through a page cache) and lists every way in which they break the format's
// rules: a sane header and block tables; every slot referenced exactly once;
// each page's stored class equal to its block's; sizes and accounts
// agreeing; keys strictly increasing and within the parent's bounds; each
// index key equal to its child's first key; the leftmost path starting with
// the empty key; child level = parent level - 1; the sentinel present.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "os/file_layer.h"

namespace lgr {

// The problems found; empty when the bytes form a sound file. A 0-byte file
// is sound (an empty database).
std::vector<std::string> LgrCheckFileBytes(std::span<const std::uint8_t> bytes);
// The same over a whole file read through the file layer.
std::vector<std::string> LgrCheckFile(os::File& file);

}  // namespace lgr

#pragma once
// What the clipboard parser's fuzz target runs on one input; the unit
// tests replay the seed corpus through the same function. It must never
// crash, hang or read out of bounds, and stops the process (abort) when a
// location is stored longer than its field or is blank.

#include <cstddef>
#include <cstdint>

namespace sitlog {

// The input, cut as the monitor cuts a copied text, parsed into a sink
// that stores everything. Returns the locations added.
int ClipboardFuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace sitlog

#pragma once
// What the import's fuzz targets run on one input; the unit tests replay
// the seed corpus through the same functions. Each must never crash, hang
// or read out of bounds, and stops the process (abort) when what it found
// breaks a rule of the readers: a scan that does not move forward, or a
// text stored longer than its field.

#include <cstddef>
#include <cstdint>

namespace sitlog {

// The input as an HTML file: every line scanned item by item, then read by
// the location extractor as an HTML import. Returns the locations stored.
int ImportFuzzHtml(const std::uint8_t* data, std::size_t size);
// The input as a text import file read by the line reader: the first
// byte's lowest bit chooses comma-delimited (1) or any text (0), its next
// bit asking for each category instead of guessing. Returns the locations
// stored.
int ImportFuzzText(const std::uint8_t* data, std::size_t size);

}  // namespace sitlog

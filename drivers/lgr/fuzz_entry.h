#pragma once
// What the fuzz targets run on one input; the unit tests replay the seed
// corpus through the same functions. Each returns the parse result and must
// never crash, hang or read out of bounds.

#include <cstddef>
#include <cstdint>

namespace lgr {

// The first 512 bytes as a header (shorter inputs are refused).
int LgrFuzzHeader(const std::uint8_t* data, std::size_t size);
// A page image: the input padded with 0xB0 to whole units, parsed and, when
// it parses, serialised and parsed again.
int LgrFuzzPage(const std::uint8_t* data, std::size_t size);
// A record stream: the first byte is the record count, the rest the stream;
// also unpacks the rest as a packed stream of up to 16 KB.
int LgrFuzzStream(const std::uint8_t* data, std::size_t size);

}  // namespace lgr

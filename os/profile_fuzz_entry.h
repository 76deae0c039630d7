#pragma once
// What the INI reader's fuzz target runs on one input; the unit tests
// replay the seed corpus through the same function. It must never crash,
// hang or read out of bounds, and stops the process (abort) when a rule of
// the reader breaks: the document gives back other bytes than it was
// parsed from, the index answers a read otherwise than the document, or
// an edit is not read back as made.

#include <cstddef>
#include <cstdint>

namespace os {

// Returns the count of sections the input holds.
int ProfileFuzzOne(const std::uint8_t* data, std::size_t size);

}  // namespace os

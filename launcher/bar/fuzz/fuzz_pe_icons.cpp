// libFuzzer target: see peIconsFuzzOne in launcher/bar/pe_icons.h.
#include <cstddef>
#include <cstdint>

#include "launcher/bar/pe_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pegrl32::peIconsFuzzOne(data, size);
  return 0;
}

// libFuzzer target: see drivers/lgr/fuzz_entry.h.
#include <cstddef>
#include <cstdint>

#include "drivers/lgr/fuzz_entry.h"

// The decoder's result is dropped, since libFuzzer expects 0 for every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)lgr::LgrFuzzStream(data, size);
  return 0;
}

// libFuzzer target: see ProfileFuzzOne in os/profile_fuzz_entry.h.
#include <cstddef>
#include <cstdint>

#include "os/profile_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)os::ProfileFuzzOne(data, size);
  return 0;
}

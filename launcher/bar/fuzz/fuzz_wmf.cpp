// libFuzzer target of the metafile player: see wmfFuzzOne in
// launcher/bar/wmf_records.h.
#include <cstddef>
#include <cstdint>

#include "launcher/bar/wmf_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pegrl32::wmfFuzzOne(data, size);
  return 0;
}

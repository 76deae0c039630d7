// libFuzzer target: see ImportFuzzHtml in app/import/import_fuzz_entry.h.
#include <cstddef>
#include <cstdint>

#include "app/import/import_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)sitlog::ImportFuzzHtml(data, size);
  return 0;
}

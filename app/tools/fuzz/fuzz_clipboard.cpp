// libFuzzer target: see ClipboardFuzzOne in app/tools/clipboard_fuzz_entry.h.
#include <cstddef>
#include <cstdint>

#include "app/tools/clipboard_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)sitlog::ClipboardFuzzOne(data, size);
  return 0;
}

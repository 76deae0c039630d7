// libFuzzer target of the icon readers of program files: every input goes
// to the PE and the NE reader (peIconsFuzzOne, neIconsFuzzOne).
#include <cstddef>
#include <cstdint>

#include "launcher/bar/ne_icons.h"
#include "launcher/bar/pe_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pegrl32::peIconsFuzzOne(data, size);
  (void)pegrl32::neIconsFuzzOne(data, size);
  return 0;
}

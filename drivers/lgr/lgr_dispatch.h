#pragma once
// The LGR driver's entry (`LgrDispatch`) and its self-description. Every
// call runs the shared call order of the driver interface; after an
// operation's own code the file's changes are committed and its access
// ended (`LgrEndOperation`), never after a refused call.

#include <cstdint>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/registration.h"

namespace lgr {

// The driver's entry; a FileBlock's Dispatch for LGR files.
std::intptr_t LgrDispatch(std::int32_t code, di::FileBlock* block, const std::intptr_t* args);

// The driver's self-description ("LEDGERLY"), whose address SEND "REGISTER"
// answers.
const di::DriverRegistration& LgrDriverRegistration();

}  // namespace lgr

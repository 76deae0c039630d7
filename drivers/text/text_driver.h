#pragma once
// The text-file driver ("ASCII"): each line of a plain text file is one
// record of a group of STRING fields. Its entry runs every call through the
// shared call order of the driver interface.

#include <cstdint>

#include "drivers/driver_interface/blocks.h"
#include "drivers/driver_interface/registration.h"

namespace text {

// The driver's entry; a FileBlock's Dispatch for text files.
std::intptr_t TextDispatch(std::int32_t code, di::FileBlock* block, const std::intptr_t* args);

// The driver's self-description, whose address SEND "REGISTER" answers.
const di::DriverRegistration& TextDriverRegistration();

}  // namespace text

#pragma once
// The import window's controls as data (object name, help id, status text),
// kept beside the other setup windows' tables so that one test holds every
// id against the shipped help file.

#include <span>

#include "launcher/setup/control_help.h"

namespace pegrl32 {

std::span<const ControlHelp> importWindowControls();

}  // namespace pegrl32

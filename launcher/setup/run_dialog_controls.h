#pragma once
// The command-line window's controls as data: object name, help id and
// status text of each.

#include <span>

#include "launcher/setup/control_help.h"

namespace pegrl32 {

std::span<const ControlHelp> runDialogControls();

}  // namespace pegrl32

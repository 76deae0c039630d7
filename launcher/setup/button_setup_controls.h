#pragma once
// Button setup's controls and menu items as data: object name, help id and
// status-bar text of each.

#include <span>

#include "launcher/setup/control_help.h"

namespace pegrl32 {

std::span<const ControlHelp> buttonSetupControls();

}  // namespace pegrl32

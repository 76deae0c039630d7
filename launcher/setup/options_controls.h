#pragma once
// The options dialog's controls as data: object name, help id and
// status-bar text of each, in tab order page by page.

#include <span>

#include "launcher/setup/control_help.h"

namespace pegrl32 {

std::span<const ControlHelp> optionsControls();

}  // namespace pegrl32

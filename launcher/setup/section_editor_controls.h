#pragma once
// The section editor's and the icon chooser's controls as data: object
// name, help id and status-bar text of each.

#include <span>

#include "launcher/setup/control_help.h"

namespace pegrl32 {

std::span<const ControlHelp> sectionEditorControls();
std::span<const ControlHelp> iconChooserControls();

}  // namespace pegrl32

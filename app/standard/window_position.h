#pragma once
// Where a procedure's window takes back its position and size when it
// opens, and keeps them when it closes, in the settings file under the
// procedure's name. Both do nothing yet: the window-position memory fills
// them in.
//
// REQUIRES: called on the window's thread holding the run baton.

#include <string_view>

#include "platform/windows/window_model.h"

namespace sitlog {

void RestoreWindowPosition(std::string_view procedure, windows::WindowModel& window);
void SaveWindowPosition(std::string_view procedure, windows::WindowModel& window);

}  // namespace sitlog

#include "app/standard/window_position.h"

namespace sitlog {

void RestoreWindowPosition(std::string_view, windows::WindowModel&) {}

void SaveWindowPosition(std::string_view, windows::WindowModel&) {}

}  // namespace sitlog

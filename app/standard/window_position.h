#pragma once
// Window-position memory: a procedure's window takes back its position,
// size and maximized state when it opens, and keeps them when it closes, in
// the settings file under a section named after the procedure ("Main",
// "BrowseSITLOG", ...). Positions and sizes are dialog units, as the window
// model gives and takes them, so the arithmetic is the same on every
// backend.
//
// The settings file can be edited by hand: a value that is missing, not a
// number or out of bounds is not applied, and the window keeps its designed
// place. A position of 0 is a position (the screen's edge). Keeping a restored window on a visible
// screen is the backend's (it knows the screens).
//
// REQUIRES: called on the window's thread holding the run baton.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/windows/window_model.h"

namespace sitlog {

// Whether `procedure` keeps a window section in the settings file. The
// export window, the splash, the report preview, the reports and every
// progress window keep none.
bool KeepsWindowSection(std::string_view procedure);

// The largest position or size taken back from the settings file, in
// dialog units: far beyond any desktop, small enough that no backend's
// arithmetic overflows. A value beyond it was not written by this program.
inline constexpr std::int64_t kLargestDesktopExtent = 16000;

// Takes back the window's position and size from `section` ("XPosit"
// missing or not a number: nothing at all), then its maximized state
// ("Maximize"). Returns the entries read (WindowPositionKeys' order).
std::vector<std::string> RestoreWindowPosition(std::string_view section,
                                               windows::WindowModel& window);

// The entries RestoreWindowPosition reads, in its order, each with an empty
// default: for a caller that reads them along with its own.
std::vector<std::pair<std::string, std::string>> WindowPositionKeys();
// RestoreWindowPosition over entries already read (`stored`: the values of
// WindowPositionKeys, in its order). A window already at the stored place
// and state is not set again.
void ApplyWindowPosition(const std::string* stored, windows::WindowModel& window);

// Keeps the window's state in `section`: nothing while it is iconized or
// has not been placed yet (windows::WindowModel::placed); otherwise "Maximize" and the restored
// geometry (the one it returns to from the maximized state). The window itself is not changed, so
// saving twice writes the same entries.
void SaveWindowPosition(std::string_view section, windows::WindowModel& window);

// Whether SaveWindowPosition would leave entries read as `stored` (the
// values of WindowPositionKeys, in its order) as they are: the window keeps
// no position yet, or it stands where and as they say. A caller that has
// just read them need not save again.
bool HoldsWindowPosition(const std::string* stored, const windows::WindowModel& window);

}  // namespace sitlog

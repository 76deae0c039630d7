#pragma once
// Registers the setup windows with the bar's window registry: the program
// calls this once, so that the bar's library links no setup window. Only
// one of the options dialog and button setup may be open: opening one
// while the other is open warns (help context 31986) and raises the open
// one.
//
// REQUIRES: the GUI thread; bar and icons outlive the registrations.

namespace pegrl32 {

class Bar;
class IconSource;

inline constexpr int kBothSetupWindowsHelp = 31986;

void registerSetupWindows(Bar& bar, IconSource& icons);

}  // namespace pegrl32

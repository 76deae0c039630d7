#pragma once
// Registers the setup windows with the bar's window registry: the program
// calls this once, so that the bar's library links no setup window.
//
// REQUIRES: the GUI thread; bar and icons outlive the registrations.

namespace pegrl32 {

class Bar;
class IconSource;

void registerSetupWindows(Bar& bar, IconSource& icons);

}  // namespace pegrl32

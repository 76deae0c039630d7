#pragma once
// Registers the import window with the bar's window registry: the program
// calls this once, beside registerSetupWindows.
//
// REQUIRES: the GUI thread; bar and source outlive the registration.

namespace pegrl32 {

class ApplicationMenuSource;
class Bar;

void registerImportWindow(Bar& bar, ApplicationMenuSource& source);

}  // namespace pegrl32

#pragma once
// The plain records of the bar's state that the configuration file fills.
// They are passed by reference; there are no globals. The whole state, with
// the file viewer and the command history, is `LauncherState`
// (launcher/commands/launcher_state.h).

#include <QString>
#include <cstdint>

#include "launcher/config/value_forms.h"

namespace pegrl32 {

struct Settings {
  QString configFile;  // full path of the configuration file
  int verbose = 3;     // 1 no warnings, 2 beeps, 3 message boxes
  bool keepCommandLineOpen = false;
  // Which setup window is open is a question to the bar's window registry,
  // not a stored number: several may be open at once.
};

struct BarLayout {
  int firstShown = 1;
  int buttonSizeType = 3;
  int buttonSize = 32;
  int borderSize = 1;
  StoredColour buttonFaceColour = 0x8000000Fu;
  StoredColour buttonDarkBorderColour = 0x80000010u;
  StoredColour buttonTextColour = 0x80000012u;
  StoredColour buttonLightBorderColour = 0x80000014u;
  StoredColour buttonSelectedBorderColour = 0xFFu;
  int location = 1;
  int justification = 1;
  int numberOfButtonsDisplayed = 1;
  int numButtons = 1;
  bool onePixelBorder = true;
};

struct Confirmations {
  bool confirmWinExit = true;
  bool confirmBarExit = true;
  bool confirmBarRestart = true;
  bool showStatusBars = true;
};

}  // namespace pegrl32

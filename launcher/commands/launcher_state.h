#pragma once
// The whole state of the bar that the configuration file fills: plain
// records passed by reference, no globals.

#include "launcher/commands/history.h"
#include "launcher/commands/launch_entry.h"
#include "launcher/config/settings.h"

namespace pegrl32 {

struct LauncherState {
  Settings settings;
  BarLayout barLayout;
  Confirmations confirmations;
  LaunchEntry fileViewer;
  History commandHistory;
};

}  // namespace pegrl32

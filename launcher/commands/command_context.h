#pragma once
// Everything that command execution works with: the bar's state, its
// configuration file, the bar and the desktop ports. The owner (the bar, or
// a test) keeps every referenced object alive as long as the context.

#include "launcher/commands/bar_host.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/config/config_file.h"
#include "launcher/platform/busy_pointer.h"
#include "launcher/platform/clock.h"
#include "launcher/platform/desktop_ports.h"
#include "launcher/platform/help.h"
#include "launcher/platform/process_starter.h"
#include "launcher/platform/prompts.h"
#include "launcher/platform/shell_opener.h"
#include "launcher/platform/window_port.h"

namespace pegrl32 {

class WindowWatch;

struct CommandContext {
  LauncherState& state;
  ConfigFile& config;
  BarHost& host;
  Prompts& prompts;
  HelpPort& help;
  BusyPointer& busy;
  ProcessStarter& starter;
  ShellOpener& opener;
  WindowPort& windows;
  WindowWatch& watch;
  ScreenSaver& screenSaver;
  Session& session;
};

// The application title of every box.
inline constexpr char16_t kApplicationTitle[] = u"Rookstep";

}  // namespace pegrl32

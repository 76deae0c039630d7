#pragma once
// The fake desktop ports that the command and bar tests share: prompts,
// help, pointer, process starter, opener, window port, clock and watch,
// screen saver and session. Test code only.

#include "launcher/platform/window_watch.h"
#include "launcher/testkit/fake_clock.h"
#include "launcher/testkit/fake_ports.h"
#include "launcher/testkit/recording_help.h"
#include "launcher/testkit/scripted_prompter.h"

namespace pegrl32::testkit {

struct FakeDesktop {
  ScriptedPrompter prompts;
  RecordingHelp help;
  FakeBusyPointer busy;
  FakeProcessStarter starter;
  FakeShellOpener opener;
  FakeWindowPort windows;
  FakeClock clock;
  WindowWatch watch{windows, clock};
  FakeScreenSaver screenSaver;
  FakeSession session;
};

}  // namespace pegrl32::testkit

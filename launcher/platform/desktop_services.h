#pragma once
// The screen saver and the login session of the desktop. These have real
// effects (the screen blanks, the session ends): only the program uses
// them; tests use the testkit's fakes.

#include "launcher/platform/desktop_ports.h"

namespace pegrl32 {

// org.freedesktop.ScreenSaver on the session bus; when no service answers,
// the X server's forced activation.
class DesktopScreenSaver : public ScreenSaver {
 public:
  bool activate() override;
};

// Ends the user's login session through logind (org.freedesktop.login1 on
// the system bus). NotAvailable when logind does not run or this process
// belongs to no session of it.
class LogindSession : public Session {
 public:
  LogoffResult logoff() override;
};

}  // namespace pegrl32

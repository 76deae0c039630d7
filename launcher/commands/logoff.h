#pragma once
// Logs the user off the desktop session.

#include <QString>

#include "launcher/commands/command_context.h"

namespace pegrl32 {

// When confirm, asks first (Yes/No, critical icon) and ends on No. Without
// a session manager to ask, warns "Logoff is not available on this
// system.". flags: 0 log off (the only kind the bar uses). text: the
// question for other flags; "" gives the log-off question.
void logoffWindows(CommandContext& ctx, int flags, bool confirm, const QString& text);

}  // namespace pegrl32

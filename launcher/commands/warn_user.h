#pragma once
// The one way the bar reports a problem, as loud as Settings.Verbose says:
// 1 nothing, 2 a beep, 3 the normal pointer and then an information box
// with the help context.

#include <QString>

#include "launcher/commands/command_context.h"
#include "launcher/config/config_file.h"

namespace pegrl32 {

// Always true, so that a caller can return its result.
bool warnUser(CommandContext& ctx, const QString& text, int helpContext);

// Reports the first failed write of the configuration file through
// warnUser ("Could not write the configuration file <path>: <reason>").
void connectWriteFailures(CommandContext& ctx);

// Reports an append that found its section full; nothing otherwise.
// Returns whether it reported.
bool reportAppend(CommandContext& ctx, const AppendResult& result);

}  // namespace pegrl32

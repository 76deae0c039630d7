#pragma once
// "Save Ini File As": copies the configuration file to a file the user
// picks, and goes on with the copy.

#include <QString>

#include "launcher/commands/command_context.h"

namespace pegrl32 {

enum class CopyOutcome { Copied, SameFile, Failed };

// Copies source to target without ever truncating or removing the source:
// the bytes go to a temporary file in the target's folder, which then
// replaces the target. "The same file" is the same device and inode, so a
// link to the source or another spelling of it is refused, while two names
// that differ only in case are two files. On failure both files are as
// they were.
CopyOutcome copyConfigFile(const QString& source, const QString& target);

// The whole command: the save dialog, the copy, the warnings 31981 and
// 31979, and on success Settings.ConfigFile = the copy's absolute path.
// Returns whether a warning was reported.
bool saveIniFileAs(CommandContext& ctx);

}  // namespace pegrl32

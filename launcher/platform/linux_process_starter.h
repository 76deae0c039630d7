#pragma once
// Starts programs with fork and execve: no shell, no PATH fallback to
// /bin/sh for a file that is not a program (execvp would hand a file
// without "#!" to the shell). The program is detached through a second
// fork: its parent ends at once and is reaped here, so the program leaves
// no zombie and outlives the bar.
//
// Thread safety: start may be called from any thread; the child runs only
// async-signal-safe calls between fork and exec.

#include "launcher/platform/process_starter.h"

namespace pegrl32 {

class LinuxProcessStarter : public ProcessStarter {
 public:
  StartResult start(const QStringList& arguments, const QString& folder) override;
};

// The file that program names: a name with a "/" against folder, else the
// first executable regular file of that name in PATH. "" when there is
// none. Exposed for tests.
QString resolveProgram(const QString& program, const QString& folder);

}  // namespace pegrl32

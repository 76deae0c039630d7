#pragma once
// Checks that must run in a process of their own (one that gives up its
// rights, say): forked, their exit status the bits of the failed checks.
// Test code only.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os {

// Runs `checks` in a forked child and returns its exit status: 0 when every
// check held, -1 when the child could not be made or did not exit.
template <typename Checks>
int FailedChildChecks(Checks checks) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(checks());
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace os

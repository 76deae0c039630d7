#pragma once
// The id of the running process without a system call each time it is
// asked: learned once, and again in a child made by fork (before fork
// returns there), so that a child never takes its parent's id for its own.

#include <sys/types.h>

namespace os {

pid_t ThisProcess();

}  // namespace os

#pragma once
// What the kernel costs the host thread: ten system calls that do
// nothing (getppid), shown beside the openings, which enter the kernel
// about as often (the thread's wake and sleep, the data file's checks and
// locks, the settings file's look) while the raw page never does. On a
// virtual machine a system call costs many times what it costs on bare
// metal; this row shows how much of an opening that toll is.

#include "bench/browse/bench_session.h"

namespace bench {

// The median CPU time of ten system calls on the host thread.
// REQUIRES: no window is open on the host thread (it waits in its own).
Figure TenSystemCalls(BenchSession& s);

}  // namespace bench

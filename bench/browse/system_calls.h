#pragma once
// What the kernel costs the host thread: ten system calls that do
// nothing (getppid), shown beside the openings, which enter the kernel
// about as often (the thread's wake and sleep, the data file's checks and
// locks, the settings file's look). On a virtual machine a system call
// costs far more than on bare metal, and more again while the machine's
// host is busy, while the raw page, which makes none, does not move: this
// row tells such a run from a slower opening.

#include "bench/browse/bench_session.h"

namespace bench {

// The median CPU time of ten system calls on the host thread.
// REQUIRES: no window is open on the host thread (it waits in its own).
Figure TenSystemCalls(BenchSession& s);

}  // namespace bench

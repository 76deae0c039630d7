#pragma once
// On a shared virtual machine a processor can run at little more than half
// its speed for a minute at a time, while its host gives the core to
// others, and the time lost is counted as the running thread's CPU time
// (no steal time is reported). Code that runs many instructions from a
// warm cache (a window's opening) slows by up to twice then, code that
// waits on memory (a raw page over a large file) far less, so a ratio of
// the two moved with the machine instead of the program. The host thread
// therefore runs each round on the processor that is quickest at the
// round's start.

namespace bench {

// Times a fixed piece of arithmetic on each processor the calling thread
// may run on and leaves the thread bound to the quickest (where it was
// when it cannot be moved).
void BindToQuickestProcessor();

}  // namespace bench

#pragma once
// Handing memory back to the system once a long-running program's start-up
// is over: start-up's passing work leaves pages dirty that the program
// would otherwise keep for as long as it runs.

#include <cstddef>

namespace os {

// Returns the heap's free pages to the system (on glibc) and, when called
// on the main thread, the main stack's pages that lie more than keep_bytes
// below the caller: the deepest start-up calls (parsing configuration, for
// one) touched them and the program's steady work does not go as deep. A
// page handed back reads as zeros at its next touch, which is all a stack
// below its pointer may expect. Returns the stack bytes handed back (0 on
// any other thread or when the system refuses).
// REQUIRES: nothing below the caller's frame is in use, as always holds
// for the stack below a function's own frame.
std::size_t ReleaseUnusedMemory(std::size_t keep_bytes = 16 * 1024);

}  // namespace os

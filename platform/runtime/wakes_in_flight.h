#pragma once
// A wake notifies the woken thread after the runtime's lock is let go, so
// that the thread does not wake only to block on that lock at once. Such a
// notify still touches the thread's context: a context is destroyed only
// once no wake is on its way.

namespace runtime::internal {

// Around a notify made after the lock is let go; Begin under the lock.
void BeginWake();
void EndWake();
// Returns once no wake begun before the call is on its way.
void AwaitWakesInFlight();

}  // namespace runtime::internal

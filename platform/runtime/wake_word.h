#pragma once
// The doorbell one procedure thread sleeps on while it waits for its next
// event. The thread looks at what it waits for under a lock, arms the
// word, lets the lock go and sleeps; whoever changes what it waits for
// does so under that lock and then rings. A ring that comes between the
// arming and the sleep makes the sleep return at once, so none is lost.
//
// It stands where a condition variable stood: the thread that a condition
// variable wakes takes the lock back marked as contended, so that its next
// unlock made a system call to wake nobody, once for every event; and a
// ring while the thread is awake costs no system call.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace runtime {

class WakeWord {
 public:
  WakeWord() = default;
  WakeWord(const WakeWord&) = delete;
  WakeWord& operator=(const WakeWord&) = delete;

  // Lets `lock` go and sleeps until a ring, until `timeout` has passed
  // (none: no limit) or spuriously, then takes `lock` back. The caller
  // looks again at what it waits for.
  // REQUIRES: called by the one thread that sleeps on the word, with
  // `lock` held (the lock under which ringers change what it waits for).
  void Sleep(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::nanoseconds> timeout);

  // Wakes the sleeper, or makes its next sleep (armed already) return at
  // once. Safe from any thread, with or without the lock.
  void Ring();

 private:
  // 0: armed (the owner sleeps or is about to); 1: rung or awake.
  std::atomic<std::uint32_t> word_{1};
};

}  // namespace runtime

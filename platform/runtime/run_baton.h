#pragma once
// The run baton: one mutex with a first-come queue. Exactly one procedure
// thread holds it while it runs application, platform or driver code; the
// others wait in the order in which they asked.
// REQUIRES: every method is safe to call from several threads at once.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace runtime {

class RunBaton {
 public:
  // A place in the queue. It belongs to one thread at a time and must stay
  // alive from Enqueue until Await returns.
  class Place {
   public:
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

   private:
    friend class RunBaton;
    std::condition_variable cv_;
    bool granted_ = false;
  };

  RunBaton() = default;
  RunBaton(const RunBaton&) = delete;
  RunBaton& operator=(const RunBaton&) = delete;

  // Queues and blocks until the baton is this thread's.
  void Acquire();
  // Takes the baton when nobody holds it and nobody queues for it; never
  // blocks. Returns whether the calling thread holds it now.
  bool TryAcquire();
  // Gives the baton to the first in the queue.
  // REQUIRES: the calling thread holds the baton.
  void Release();
  // Queues `place` now without blocking; a thread (maybe another one) then
  // calls Await(place). This keeps the queue in the order of the calls.
  void Enqueue(Place* place);
  // Blocks until `place` has the baton; the caller then holds it.
  void Await(Place* place);

  // Whether the calling thread holds the baton.
  bool HeldByMe() const;

  // How many times the baton has been taken so far. While it stays the
  // same, the thread that holds it has held it throughout: no other
  // thread has run in between.
  std::uint64_t Turns() const;

 private:
  mutable std::mutex mu_;
  bool busy_ = false;       // granted to someone (maybe not yet awake)
  std::thread::id holder_;  // the thread that holds it, once awake
  std::uint64_t turns_ = 0;
  std::deque<Place*> queue_;
};

}  // namespace runtime

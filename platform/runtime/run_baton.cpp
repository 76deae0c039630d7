/*
 * Implements the run baton's first-come hand-off. Each waiter owns a Place, and Release passes the
 * baton directly to the head of the queue by setting its granted_ and notifying its condition
 * variable. As a result, busy_ stays true for as long as anyone queues, and no thread can overtake
 * the queue.
 */
#include "platform/runtime/run_baton.h"

#include <cstdio>
#include <cstdlib>

namespace runtime {

void RunBaton::Acquire() {
  Place place;
  Enqueue(&place);
  Await(&place);
}

void RunBaton::Enqueue(Place* place) {
  std::lock_guard lock(mu_);
  place->granted_ = false;
  // The baton is granted on the spot only when it is free and nobody queues, which keeps Enqueue
  // and TryAcquire behind threads already in line.
  if (!busy_ && queue_.empty()) {
    busy_ = true;
    place->granted_ = true;
    // Another thread may already wait in Await for this place.
    place->cv_.notify_one();
  } else {
    queue_.push_back(place);
  }
}

void RunBaton::Await(Place* place) {
  std::unique_lock lock(mu_);
  place->cv_.wait(lock, [place] { return place->granted_; });
  // holder_ and turns_ change when the granted thread wakes, not at the hand-off, so HeldByMe is
  // false for everyone between a Release and this line.
  holder_ = std::this_thread::get_id();
  ++turns_;
}

bool RunBaton::TryAcquire() {
  std::lock_guard lock(mu_);
  if (busy_ || !queue_.empty()) return false;
  busy_ = true;
  holder_ = std::this_thread::get_id();
  ++turns_;
  return true;
}

void RunBaton::Release() {
  std::lock_guard lock(mu_);
  if (!busy_ || holder_ != std::this_thread::get_id()) {
    std::fprintf(stderr, "run baton released by a thread that does not hold it\n");
    std::abort();
  }
  holder_ = std::thread::id();
  if (queue_.empty()) {
    busy_ = false;
    return;
  }
  Place* next = queue_.front();
  queue_.pop_front();
  next->granted_ = true;
  next->cv_.notify_one();
}

bool RunBaton::HeldByMe() const {
  std::lock_guard lock(mu_);
  return busy_ && holder_ == std::this_thread::get_id();
}

std::uint64_t RunBaton::Turns() const {
  std::lock_guard lock(mu_);
  return turns_;
}

}  // namespace runtime

#pragma once
// The clock port: time and deferred calls on the GUI thread, so that a test
// can step time (testkit's FakeClock). The program uses QtClock.

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace pegrl32 {

class Clock {
 public:
  using TimerId = std::uint64_t;

  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  virtual ~Clock() = default;

  // Milliseconds on a steady clock.
  virtual std::int64_t nowMs() = 0;
  // The wall clock: the local date and time, as the special icons show it.
  virtual QDateTime localNow() = 0;
  // Calls fn once, about ms milliseconds from now, from the event loop
  // (never from inside this call). Returns an id for cancel.
  virtual TimerId callAfter(int ms, std::function<void()> fn) = 0;
  // Drops a call that has not run yet; an unknown id is ignored.
  virtual void cancel(TimerId id) = 0;
};

}  // namespace pegrl32

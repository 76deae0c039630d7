#pragma once
// The tick clock in hundredths of a second that timed locks and hold waits
// read, and the hook a driver calls between two attempts of a lock. Both
// are replaceable: SITLOG's runtime installs a wait hook that gives up the
// run baton while it waits, and tests install a FakeClock so that a timed
// lock runs in milliseconds.

#include <atomic>
#include <cstdint>

namespace di {

class TickClock {
 public:
  TickClock() = default;
  TickClock(const TickClock&) = delete;
  TickClock& operator=(const TickClock&) = delete;
  virtual ~TickClock() = default;
  // Hundredths of a second since an arbitrary start; wraps around.
  // REQUIRES: thread-safe.
  virtual std::uint32_t NowHundredths() = 0;
};

class WaitHook {
 public:
  WaitHook() = default;
  WaitHook(const WaitHook&) = delete;
  WaitHook& operator=(const WaitHook&) = delete;
  virtual ~WaitHook() = default;
  // Waits a little before the next attempt. Never spins, never pumps events.
  // REQUIRES: thread-safe.
  virtual void WaitBetweenAttempts() = 0;
};

// Through the installed clock (default: a monotonic clock since the first
// call).
std::uint32_t GetTickHundredths();
// Through the installed hook (default: sleeps about 10 ms).
void WaitBetweenAttempts();

// Installers: null restores the default; the object is not owned and must
// outlive its installation. Return the previous one (null for the default).
// Thread-safe.
TickClock* SetTickClock(TickClock* clock);
WaitHook* SetWaitHook(WaitHook* hook);

// A clock for tests: time moves only when told to, and every wait moves it
// by `step_per_wait` hundredths.
class FakeClock : public TickClock, public WaitHook {
 public:
  explicit FakeClock(std::uint32_t start = 0, std::uint32_t step_per_wait = 1)
      : now_(start), step_(step_per_wait) {}
  std::uint32_t NowHundredths() override { return now_.load(); }
  void WaitBetweenAttempts() override {
    waits_.fetch_add(1);
    now_.fetch_add(step_.load());
  }
  void Advance(std::uint32_t hundredths) { now_.fetch_add(hundredths); }
  void Set(std::uint32_t now) { now_.store(now); }
  void SetStepPerWait(std::uint32_t step) { step_.store(step); }
  std::uint64_t waits() const { return waits_.load(); }

 private:
  std::atomic<std::uint32_t> now_;
  std::atomic<std::uint32_t> step_;
  std::atomic<std::uint64_t> waits_{0};
};

// Installs a clock and a wait hook for a scope and restores the previous
// ones at its end.
class ScopedClock {
 public:
  ScopedClock(TickClock* clock, WaitHook* hook)
      : old_clock_(SetTickClock(clock)), old_hook_(SetWaitHook(hook)) {}
  explicit ScopedClock(FakeClock* fake) : ScopedClock(fake, fake) {}
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
  ~ScopedClock() {
    SetTickClock(old_clock_);
    SetWaitHook(old_hook_);
  }

 private:
  TickClock* old_clock_;
  WaitHook* old_hook_;
};

}  // namespace di

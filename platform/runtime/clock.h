#pragma once
// The clock behind TODAY(), CLOCK(), window timers and the shutdown grace
// period: the system clock, or a virtual clock that tests and the headless
// window driver set and advance.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace runtime {

struct LocalDateTime {
  std::int64_t day = 0;    // day number (28 December 1800 is day 0)
  std::int64_t clock = 0;  // hundredths since midnight plus 1
};

// REQUIRES: every method is safe to call from several threads at once.
class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  virtual ~Clock() = default;

  // The local date and time now.
  virtual LocalDateTime Now() = 0;
  // A count of hundredths of a second that never goes back.
  virtual std::int64_t MonotonicHundredths() = 0;
  // How long a real sleep may last before MonotonicHundredths() could
  // reach `deadline`, or nullopt when only an Advance() reaches it (then
  // the listener below is told).
  virtual std::optional<std::chrono::nanoseconds> RealTimeUntil(std::int64_t deadline) = 0;
  // Installs the one function told after each advance of a virtual clock
  // (an empty function removes it). After it returns, a listener removed
  // is no longer running and will not be called. The system clock never
  // calls it.
  virtual void SetAdvanceListener(std::function<void()> listener) { (void)listener; }
};

class SystemClock final : public Clock {
 public:
  LocalDateTime Now() override;
  std::int64_t MonotonicHundredths() override;
  std::optional<std::chrono::nanoseconds> RealTimeUntil(std::int64_t deadline) override;
};

// Starts at the given date and time with a monotonic count of 0; moves only
// through Set and Advance.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(LocalDateTime start);

  LocalDateTime Now() override;
  std::int64_t MonotonicHundredths() override;
  std::optional<std::chrono::nanoseconds> RealTimeUntil(std::int64_t deadline) override;
  void SetAdvanceListener(std::function<void()> listener) override;

  // Moves date, time and the monotonic count forward (negative counts as 0).
  void Advance(std::int64_t hundredths);
  // Sets the local date and time; the monotonic count stays.
  void SetDateTime(LocalDateTime now);

 private:
  std::mutex mu_;
  LocalDateTime now_;
  std::int64_t monotonic_ = 0;
  std::mutex listener_mu_;  // held while the listener runs
  std::function<void()> listener_;
};

// The clock TODAY() and CLOCK() read: the one installed, else the system
// clock. Install(nullptr) goes back to the system clock.
// REQUIRES: the installed clock outlives its installation.
Clock& CurrentClock();
void InstallClock(Clock* clock);

// TODAY(): the day number of the current date. CLOCK(): the time now.
std::int64_t Today();
std::int64_t ClockNow();

}  // namespace runtime

/*
 * Supplies the local date and time and a monotonic count of hundredths from two Clock kinds:
 * SystemClock reads the operating system, and VirtualClock keeps a date, time and count under a
 * mutex that change only through Advance and SetDateTime. CurrentClock returns the clock held in a
 * process-wide atomic pointer, or else a function-local SystemClock, and Today and ClockNow read
 * through it.
 */
#include "platform/runtime/clock.h"

#include <atomic>
#include <ctime>

#include "platform/runtime/date_time.h"

namespace runtime {

LocalDateTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // The part below a whole second is the gap between the time point and its truncation to seconds;
  // 370 ms becomes 37 hundredths.
  const auto since_second = now - std::chrono::system_clock::from_time_t(secs);
  int hundredth = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10);
  // Kept in 0..99 so ClockValue below cannot refuse it.
  if (hundredth < 0 || hundredth > 99) hundredth = 0;
  LocalDateTime result;
  // An impossible date becomes 0, the "no date" value.
  result.day = DayNumber({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}).value_or(0);
  // A leap second (tm_sec 60) reads as the last hundredth of its minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // An impossible time falls back to 1, which is midnight.
  result.clock = ClockValue({local.tm_hour, local.tm_min, second, hundredth}).value_or(1);
  return result;
}

std::int64_t SystemClock::MonotonicHundredths() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() /
         10;
}

std::optional<std::chrono::nanoseconds> SystemClock::RealTimeUntil(std::int64_t deadline) {
  const std::int64_t left = deadline - MonotonicHundredths();
  if (left <= 0) return std::chrono::nanoseconds(0);
  // Hundredths times 10 are milliseconds, so 25 hundredths left gives a 250 ms sleep; the system
  // clock never answers nullopt.
  return std::chrono::milliseconds(left * 10);
}

VirtualClock::VirtualClock(LocalDateTime start) : now_(start) {}

LocalDateTime VirtualClock::Now() {
  std::lock_guard lock(mu_);
  return now_;
}

std::int64_t VirtualClock::MonotonicHundredths() {
  std::lock_guard lock(mu_);
  return monotonic_;
}

std::optional<std::chrono::nanoseconds> VirtualClock::RealTimeUntil(std::int64_t deadline) {
  std::lock_guard lock(mu_);
  if (deadline <= monotonic_) return std::chrono::nanoseconds(0);
  return std::nullopt;
}

void VirtualClock::SetAdvanceListener(std::function<void()> listener) {
  std::lock_guard lock(listener_mu_);
  listener_ = std::move(listener);
}

void VirtualClock::Advance(std::int64_t hundredths) {
  if (hundredths < 0) hundredths = 0;
  {
    std::lock_guard lock(mu_);
    monotonic_ += hundredths;
    // Clock values run 1..8640000; carry whole days into the date.
    const std::int64_t since_midnight = (now_.clock < 1 ? 0 : now_.clock - 1) + hundredths;
    // For example, clock 8639950 plus 100 gives 8639949 + 100 = 8640049, so one day carries and
    // the clock becomes 49 + 1 = 50.
    now_.day += since_midnight / kHundredthsPerDay;
    now_.clock = since_midnight % kHundredthsPerDay + 1;
  }
  // The listener runs after mu_ is released, so it may read the clock. It runs while listener_mu_
  // is held, so SetAdvanceListener waits for a running call to finish, and the listener must not
  // call SetAdvanceListener itself.
  std::lock_guard lock(listener_mu_);
  if (listener_) listener_();
}

void VirtualClock::SetDateTime(LocalDateTime now) {
  std::lock_guard lock(mu_);
  now_ = now;
}

namespace {
std::atomic<Clock*> g_installed{nullptr};
}  // namespace

Clock& CurrentClock() {
  static SystemClock system_clock;
  Clock* c = g_installed.load(std::memory_order_acquire);
  return c ? *c : system_clock;
}

void InstallClock(Clock* clock) { g_installed.store(clock, std::memory_order_release); }

std::int64_t Today() { return CurrentClock().Now().day; }
std::int64_t ClockNow() { return CurrentClock().Now().clock; }

}  // namespace runtime

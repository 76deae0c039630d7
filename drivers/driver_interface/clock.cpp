/*
 * Keeps the installed tick clock and wait hook in atomics. When none is installed it falls back to
 * a steady clock and a sleep of about 10 ms.
 */
#include "drivers/driver_interface/clock.h"

#include <chrono>
#include <thread>

namespace di {
namespace {

std::atomic<TickClock*> g_clock{nullptr};
std::atomic<WaitHook*> g_wait{nullptr};

std::uint32_t DefaultTicks() {
  // The start is fixed at the first call, so ticks count from then. Milliseconds divided by 10
  // give hundredths, and the cast to 32 bits wraps around.
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return static_cast<std::uint32_t>(ms / 10);
}

}  // namespace

std::uint32_t GetTickHundredths() {
  TickClock* clock = g_clock.load();
  return clock != nullptr ? clock->NowHundredths() : DefaultTicks();
}

void WaitBetweenAttempts() {
  WaitHook* hook = g_wait.load();
  if (hook != nullptr) {
    hook->WaitBetweenAttempts();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TickClock* SetTickClock(TickClock* clock) { return g_clock.exchange(clock); }
WaitHook* SetWaitHook(WaitHook* hook) { return g_wait.exchange(hook); }

}  // namespace di

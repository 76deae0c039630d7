#include "drivers/lgr/elapsed_clock.h"

#include "drivers/driver_interface/clock.h"

namespace lgr {

LgrElapsedClock::LgrElapsedClock() : last_(di::GetTickHundredths()) {}

std::uint64_t LgrElapsedClock::Elapsed() {
  const std::uint32_t now = di::GetTickHundredths();
  total_ += static_cast<std::uint32_t>(now - last_);  // modular: safe across a wrap
  last_ = now;
  return total_;
}

std::uint64_t LgrWaitLimit(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  // Seconds beyond what 64 bits of hundredths hold saturate.
  constexpr std::uint64_t kMaxSeconds = UINT64_MAX / 100;
  const auto s = static_cast<std::uint64_t>(seconds);
  return s > kMaxSeconds ? UINT64_MAX : s * 100;
}

}  // namespace lgr

#pragma once
// Elapsed time in hundredths of a second, in 64 bits, over the driver
// interface's replaceable tick clock. The tick clock is 32-bit and wraps
// after about 497 days; this clock adds up the differences between
// readings, so a wait measures correctly across a wrap and a limit of any
// size never overflows. Hold waits and table-lock waits read the same tick
// clock, so a test that injects it controls both.
// REQUIRES: one thread per object.

#include <cstdint>

namespace lgr {

class LgrElapsedClock {
 public:
  // Starts counting now.
  LgrElapsedClock();
  // Hundredths of a second since construction.
  std::uint64_t Elapsed();

 private:
  std::uint32_t last_;
  std::uint64_t total_ = 0;
};

// The limit of a wait of `seconds`, in hundredths: seconds x 100 in 64 bits;
// 0 for a negative number of seconds.
std::uint64_t LgrWaitLimit(std::int64_t seconds);

}  // namespace lgr

/*
 * Reads the process's CPU clock and joins its seconds and nanoseconds into one double.
 */
#include "bench/common/processor_time.h"

#include <time.h>

namespace bench {

double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench

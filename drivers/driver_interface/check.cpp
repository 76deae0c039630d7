/*
 * Prints a failed check's location and condition to stderr, flushes the stream, then aborts the
 * process.
 */
#include "drivers/driver_interface/check.h"

#include <cstdio>
#include <cstdlib>

namespace di {

void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace di

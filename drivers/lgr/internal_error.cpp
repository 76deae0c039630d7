/*
 * Reports through the installed handler, and falls back to printing and aborting when none is set
 * or it returns.
 */
#include "drivers/lgr/internal_error.h"

#include <cstdio>
#include <cstdlib>

namespace lgr {

void LgrDefaultInternalError(int number) {
  std::fprintf(stderr, "Internal error : lgrbt line %d\n", number);
  std::fflush(stderr);
  std::abort();
}

void LgrInternalErrors::Report(int number) const {
  if (handler_) handler_(number);
  LgrDefaultInternalError(number);
}

}  // namespace lgr

/*
 * Sets the invalid-filter error code and its file in the calling thread's error state.
 */
#include "platform/records/error.h"

#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"

namespace records {

void PostInvalidFilter(di::FileBlock* file) {
  di::SetErrorCode(di::ErrInvalidFilterExpression);
  di::SetErrorFile(file);
}

}  // namespace records

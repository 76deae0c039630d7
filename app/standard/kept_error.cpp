/*
 * Keeps a per-thread copy of the record layer's last error. KeepCurrentError copies the four error
 * fields, and ClearKeptError resets to the empty value, whose code is 0.
 */
#include "app/standard/kept_error.h"

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/runtime/thread_context.h"

namespace sitlog {

std::int32_t KeptError::SaveFileErrorCode() const {
  return di::DecimalToInt32(SaveFileErrorCodeText);
}

KeptError& ThisThreadKeptError() {
  // Outside a procedure thread, a plain thread_local copy is used.
  if (runtime::ThreadContext* ctx = runtime::CurrentThread()) return ctx->Slot<KeptError>();
  thread_local KeptError kept;
  return kept;
}

void KeepCurrentError() {
  const di::ErrorState& e = di::ThisThreadRecordAccess().error;
  KeptError& kept = ThisThreadKeptError();
  kept.SaveErrorCode = e.error_code;
  kept.SaveError = e.message;
  kept.SaveFileErrorCodeText = e.driver_code_text;
  kept.SaveFileError = e.driver_message;
}

void ClearKeptError() { ThisThreadKeptError() = KeptError{}; }

}  // namespace sitlog

/*
 * Answers lookups in a driver's operation list and handles the SEND "REGISTER" query. The query's
 * answer reaches the caller twice: as decimal text on the string stack, and as the operation's
 * value. For a file that is not open, it sets `PostFreeState` so the caller drops the state built
 * just for that call.
 */
#include "drivers/driver_interface/registration.h"

#include <algorithm>

#include "drivers/driver_interface/conversions.h"
#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_state.h"

namespace di {

// Each entry is one byte, so a code outside 0 to 255 never matches.
bool ListsOperation(const OperationList& list, std::int32_t code) {
  return std::any_of(list.operations.begin(), list.operations.end(),
                     [code](std::uint8_t c) { return c == code; });
}

bool ListsFieldType(const OperationList& list, std::uint8_t type) {
  return std::find(list.field_types.begin(), list.field_types.end(), type) !=
         list.field_types.end();
}

bool IsRegisterQuery(std::string_view send_text) {
  return CompareCollated(send_text, "REGISTER") == 0;
}

std::intptr_t AnswerRegister(const DriverRegistration& registration, DriverFileState& state) {
  const auto address = reinterpret_cast<std::uintptr_t>(&registration);
  PushString(UInt64ToDecimal(address));
  // The flag is only ORed in; an open file keeps its state.
  if ((state.status_bits & StOpen) == 0) state.post_flags |= PostFreeState;
  return static_cast<std::intptr_t>(address);
}

}  // namespace di

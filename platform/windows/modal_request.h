#pragma once
// Inside the window layer: one modal request of the calling thread's top
// window, waited for with the baton released.

#include <optional>
#include <string>

#include "platform/windows/backend.h"

namespace windows::internal {

// The answer, or nullopt when none will come (the program ends, or there is
// no procedure thread to wait on). `what` names the wait in dumps.
// Throws runtime::HaltUnwind after a halt.
std::optional<ModalAnswer> Ask(const ModalRequest& request, const std::string& what);

}  // namespace windows::internal

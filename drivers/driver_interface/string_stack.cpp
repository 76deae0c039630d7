#include "drivers/driver_interface/string_stack.h"

#include "drivers/driver_interface/check.h"

namespace di {

void StringStack::Push(std::string_view text) {
  DI_CHECK(depth_ < kCapacity);
  entries_[depth_].assign(text.data(), text.size());
  ++depth_;
}

std::string StringStack::Pop() {
  if (depth_ == 0) return {};
  --depth_;
  std::string text = std::move(entries_[depth_]);
  entries_[depth_].clear();
  return text;
}

void StringStack::Discard() {
  if (depth_ == 0) return;
  --depth_;
  entries_[depth_].clear();
}

void StringStack::Clear() {
  while (depth_ > 0) Discard();
}

}  // namespace di

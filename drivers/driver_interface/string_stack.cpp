/*
 * Keeps at most 32 entries, each owning its bytes. Pops on an empty stack yield an empty text
 * instead of failing. Every pop leaves the vacated entry empty, so later pushes start clean while
 * reusing the entry's storage.
 */
#include "drivers/driver_interface/string_stack.h"

#include "drivers/driver_interface/check.h"

namespace di {

void StringStack::Push(std::string_view text) {
  DI_CHECK(depth_ < kCapacity);
  entries_[depth_].assign(text.data(), text.size());
  ++depth_;
}

std::string& StringStack::PushEmpty() {
  DI_CHECK(depth_ < kCapacity);
  std::string& entry = entries_[depth_];
  entry.clear();
  ++depth_;
  return entry;
}

// The entry is copied and then cleared, so it keeps its storage for the next push.
void StringStack::PopInto(std::string& out) {
  if (depth_ == 0) {
    out.clear();
    return;
  }
  --depth_;
  out.assign(entries_[depth_]);
  entries_[depth_].clear();
}

std::string StringStack::Pop() {
  if (depth_ == 0) return {};
  --depth_;
  std::string text = std::move(entries_[depth_]);
  // A moved-from string's contents are unspecified, so it is cleared explicitly.
  entries_[depth_].clear();
  return text;
}

void StringStack::Discard() {
  if (depth_ == 0) return;
  --depth_;
  entries_[depth_].clear();
}

// Discarding one entry at a time leaves every entry empty.
void StringStack::Clear() {
  while (depth_ > 0) Discard();
}

}  // namespace di

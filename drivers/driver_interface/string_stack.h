#pragma once
// The string stack over which text arguments and text answers of record
// statements travel. Each entry holds its own copy of the bytes, so no
// driver lends its memory to a caller, and bytes are kept as they are
// (a POSITION answer is raw bytes, NULs included).
//
// REQUIRES: one thread per stack; every thread has its own (error_state.h).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace di {

class StringStack {
 public:
  static constexpr std::size_t kCapacity = 32;

  StringStack() = default;
  StringStack(const StringStack&) = delete;
  StringStack& operator=(const StringStack&) = delete;

  // Pushes a copy of `text`. A push onto a full stack is a programming error
  // and fails a check (never dropped: a dropped text would make the callee
  // pop the wrong texts).
  void Push(std::string_view text);
  // Pushes an empty entry and returns it for the caller to fill at once
  // (valid until the next push or pop). An entry keeps its storage from
  // one use to the next, so a text made there allocates nothing once warm.
  std::string& PushEmpty();
  // Pops the top entry; an empty stack gives an empty text.
  std::string Pop();
  // Pops the top entry into `out`, whose storage is reused; the entry
  // keeps its own.
  void PopInto(std::string& out);
  // Drops the top entry, if any.
  void Discard();
  std::size_t Depth() const { return depth_; }
  // Drops every entry.
  void Clear();

 private:
  std::array<std::string, kCapacity> entries_;
  std::size_t depth_ = 0;
};

}  // namespace di

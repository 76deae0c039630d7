#pragma once
// BIND: the names filter expressions read. Each thread keeps a stack of
// scopes, one per running procedure (a BindScope on its stack frame);
// lookup goes innermost scope first, and names ignore case, so
// "URL:Category" finds the layout's "URL:CATEGORY". An ended scope unbinds
// its names.
//
// REQUIRES: a scope is made and ended on one thread, innermost first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/records/bound_value.h"
#include "platform/records/thread_files.h"
#include "platform/runtime/text.h"

namespace records {

class BindScope {
 public:
  BindScope();
  ~BindScope();
  BindScope(const BindScope&) = delete;
  BindScope& operator=(const BindScope&) = delete;

  // Every field of the file's record on this thread under its label
  // (arrays and groups aside).
  void BindFile(FileRef file);
  // Memo `memo` (0-based) of the file on this thread under `name`.
  void BindMemo(std::string_view name, FileRef file, std::size_t memo);
  // A procedure's variables.
  void BindString(std::string_view name, char* bytes, std::size_t size);
  template <std::size_t N>
  void Bind(std::string_view name, runtime::Text<N>& text) {
    BindString(name, text.bytes().data(), N);
  }
  void BindLong(std::string_view name, std::int32_t* value);
  void BindReal(std::string_view name, double* value);
  void BindValue(std::string_view name, BoundValue value);

  // The value bound under `name` in this scope (the latest bind wins).
  std::optional<BoundValue> Find(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, BoundValue>> names_;  // upper-case names
};

// The value bound under `name` on the calling thread, innermost scope
// first; nullopt when no scope binds it.
std::optional<BoundValue> LookupBound(std::string_view name);

// The field of `block`'s record, or its memo, whose label is `name` (any
// case); nullopt when there is none.
std::optional<BoundValue> LookupInFile(const di::FileBlock& block, std::string_view name);

}  // namespace records

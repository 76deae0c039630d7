#pragma once
// Filter expressions of views and filtered index builds.
//
// Grammar (keywords and names ignore case):
//   filter     := empty | condition
//   condition  := term { AND term }
//   term       := operand [ relation operand ]
//   relation   := = | <> | < | > | <= | >=
//   operand    := name | 'text' | number | UPPER( operand ) | LOWER( operand )
//               | ( condition )
// A name is a letter or "_" followed by letters, digits, "_" and ":" (so
// "BRW1::Sort2:Reset:CAT:Category" is one name); '' inside a quoted text
// stands for one quote; a number is digits with an optional fraction.
// A condition must compare: an operand alone is not a condition.
//
// Two numbers compare as numbers; anything else compares as bytes in
// collating order, the shorter counted as blank-padded (so 'Export'
// matches "Export" in a STRING(10)). UPPER and LOWER fold through the
// shared character tables.
//
// Names are resolved when the filter is compiled, never half-way through a
// read; the compiled filter reads the bound bytes each time it runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/records/bound_value.h"

namespace records {

using NameResolver = std::function<std::optional<BoundValue>(std::string_view name)>;

class Filter {
 public:
  ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Compiles `text`. Returns null on a syntax error or a name `resolve`
  // does not know; then *why (when given) says what was wrong.
  static std::unique_ptr<Filter> Compile(std::string_view text, const NameResolver& resolve,
                                         std::string* why = nullptr);

  // Whether the values as they stand now pass. The empty filter passes.
  bool Passes() const;
  bool empty() const { return root_ == nullptr; }

  struct Node;

 private:
  explicit Filter(std::unique_ptr<Node> root);
  std::unique_ptr<Node> root_;
};

}  // namespace records

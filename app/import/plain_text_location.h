#pragma once
// Where a location found in plain text ends: at white space, any other
// control character, a comma, '"', "'", "<" or ">". Letters, digits, "."
// and the "://" of its scheme never end it.

#include <cstddef>
#include <string_view>

namespace sitlog {

bool EndsPlainLocation(char c);

// The position of the first character at or after `from` that ends a
// location; text.size() when none does.
std::size_t EndOfPlainLocation(std::string_view text, std::size_t from);

}  // namespace sitlog

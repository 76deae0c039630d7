/*
 * Maps the stored type and method texts to enums by their first letter alone. The type ignores
 * case, and an empty or other letter gives kUnknown. The method is case-sensitive: 'M' is best
 * guess, 'A' is ask, and anything else, empty included, is the selected category.
 */
#include "app/import/import_settings.h"

namespace sitlog {

ImportKind ImportKindOf(std::string_view type) {
  if (type.empty()) return ImportKind::kUnknown;
  switch (type[0]) {
    case 'H':
    case 'h':
      return ImportKind::kHtml;
    case 'C':
    case 'c':
      return ImportKind::kCommaDelimited;
    case 'A':
    case 'a':
      return ImportKind::kAnyText;
    default:
      return ImportKind::kUnknown;
  }
}

CategoryMethod CategoryMethodOf(std::string_view method) {
  // For example, "make best guess" starts with a lowercase m and so gives kSelected here.
  if (!method.empty() && method[0] == 'M') return CategoryMethod::kBestGuess;
  if (!method.empty() && method[0] == 'A') return CategoryMethod::kAsk;
  return CategoryMethod::kSelected;
}

}  // namespace sitlog

#pragma once
// What one import run reads its input as and how it files the locations,
// taken once at the run's start from the import settings.

#include <string>
#include <string_view>

namespace sitlog {

// By the first letter of ImportType, upper-cased: "H", "C" or "A".
enum class ImportKind { kHtml, kCommaDelimited, kAnyText, kUnknown };
// By the first letter of ImportCategories, as written: "M", "A", else
// the selected category.
enum class CategoryMethod { kBestGuess, kAsk, kSelected };

ImportKind ImportKindOf(std::string_view type);
CategoryMethod CategoryMethodOf(std::string_view method);

struct ImportSettings {
  std::string name;  // the input file's whole path
  std::string type;  // as set, for the message when it is none of the three
  ImportKind kind = ImportKind::kHtml;
  CategoryMethod method = CategoryMethod::kBestGuess;
  std::string category;  // the selected category, trailing blanks dropped
};

}  // namespace sitlog

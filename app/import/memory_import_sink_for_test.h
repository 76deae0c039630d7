#pragma once
// An ImportSink in memory for the extractor's tests: a location map whose
// key ignores case like URL:K_Location, a category list, a scripted answer
// to AskCategory, and a log of every call.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/import_sink.h"
#include "os/chartable.h"

namespace sitlog::testing {

class MemoryImportSink : public ImportSink {
 public:
  Added Add(const ImportedLocation& l, std::int64_t* pointer, std::string* error) override {
    log.push_back("add " + l.location);
    if (!fail_with.empty()) {
      *error = fail_with;
      return Added::kFailed;
    }
    const std::string key = os::Upper(l.location);
    if (by_key.count(key) != 0) return Added::kAlreadyStored;
    stored.push_back(l);
    by_key[key] = stored.size();
    *pointer = static_cast<std::int64_t>(stored.size());
    return Added::kAdded;
  }
  bool SetSiteInfo(std::int64_t pointer, std::string_view site_info) override {
    log.push_back("put " + std::to_string(pointer));
    stored.at(static_cast<std::size_t>(pointer - 1)).site_info = site_info;
    return true;
  }
  bool EnsureCategory(std::string_view name) override {
    log.push_back("category " + std::string(name));
    for (const std::string& c : categories) {
      if (os::CompareBlankPaddedNoCase(c, name) == 0) return true;
    }
    categories.emplace_back(name);
    return true;
  }
  std::optional<std::string> AskCategory(const ImportedLocation&, std::string_view guess) override {
    asked.emplace_back(guess);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  std::vector<ImportedLocation> stored;
  std::map<std::string, std::size_t> by_key;
  std::vector<std::string> categories;
  std::vector<std::string> log;
  std::vector<std::string> asked;
  std::vector<std::optional<std::string>> answers;
  std::string fail_with;  // Add fails with this text when set
};

}  // namespace sitlog::testing

#include "app/data/keyword_rule.h"

#include "os/chartable.h"

namespace sitlog {

namespace {
constexpr std::size_t kKeywordBytes = decltype(LocationRecord::Keyword)::size();
}  // namespace

std::string KeywordFor(std::string_view location) {
  // The position found stays here: another thread's parser never sees it.
  const std::size_t scheme_end = location.find("://");
  if (scheme_end != std::string_view::npos) {
    return std::string(os::CutUtf8(location.substr(0, scheme_end), kKeywordBytes));
  }
  if (location.find("mailto:") != std::string_view::npos) return "mailto:";
  return "?";
}

void SetKeyword(LocationRecord& record) { record.Keyword = KeywordFor(record.Location.clip()); }

}  // namespace sitlog

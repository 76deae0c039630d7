#pragma once
// What a list's page was last read from, so that a forced refresh can tell
// that re-reading would give the very same page: the page was filled from
// the start of its order and has not moved since, the thread has held the
// run baton throughout (no other thread ran) and no statement of this
// process has changed a record since. The window's GainFocus right after
// its first display is such a refresh.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/records/statements.h"

namespace sitlog {

class BrowseRows;

class PageStamp {
 public:
  // The page was just filled from the start of sort `sort` (range value
  // `range`), `selected` being its selected row.
  void FilledFromStart(int sort, std::string_view range, const BrowseRows& rows, int selected);
  // Anything else read or moved the page.
  void Forget() { valid_ = false; }
  // Whether the list still shows that page, and the data cannot have
  // changed since.
  bool Unchanged(int sort, std::string_view range, const BrowseRows& rows, int selected) const;

 private:
  bool valid_ = false;
  int sort_ = 0;
  std::string range_;
  int count_ = 0;
  int selected_ = 0;
  records::Position first_;
  std::uint64_t turns_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace sitlog

/*
 * Records what a list page was filled from, so a later refresh can be skipped when nothing can
 * have changed. FilledFromStart stores the sort, range, row count, selection, first row position
 * and the baton turn and change counters; Unchanged compares all of them again.
 */
#include "app/browse/page_stamp.h"

#include "app/browse/browse_rows.h"
#include "platform/records/dispatch.h"
#include "platform/runtime/runtime.h"

namespace sitlog {

void PageStamp::FilledFromStart(int sort, std::string_view range, const BrowseRows& rows,
                                int selected) {
  valid_ = true;
  sort_ = sort;
  range_ = range;
  count_ = rows.count();
  selected_ = selected;
  // An empty page keeps a default position, and Unchanged then skips the first-row test because
  // the empty row set has no first row to compare.
  first_ = rows.empty() ? records::Position() : rows.rows().front().position;
  turns_ = runtime::BatonTurns();
  changes_ = records::ChangeCount();
}

bool PageStamp::Unchanged(int sort, std::string_view range, const BrowseRows& rows,
                          int selected) const {
  // Any difference in what the page shows ends the check before the counters are read.
  if (!valid_ || sort != sort_ || range != range_ || rows.count() != count_ ||
      selected != selected_) {
    return false;
  }
  if (!rows.empty() && rows.rows().front().position != first_) return false;
  // Without a runtime there is no baton to tell that nothing else ran.
  return runtime::Runtime::Current() != nullptr && runtime::BatonTurns() == turns_ &&
         records::ChangeCount() == changes_;
}

}  // namespace sitlog

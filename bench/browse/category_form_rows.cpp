// The category form (UpdateCategories) opened on a category of 50
// locations, as the category browse opens it for Change: the same time
// among the big file's locations as among the small one's.

#include "app/data/globals.h"
#include "app/forms/update_categories.h"
#include "bench/browse/rows.h"

namespace bench {

void MeasureCategoryForm(BenchSession& s, const BrowseDatabase&, const RunOptions& o,
                         Figures& out) {
  out["form opening"] =
      MeasureOpening(s, o, sitlog::kRequestChange, sitlog::UpdateCategories,
                     "UPDATECATEGORIES$QUICKWINDOW", [](windows::headless::DriverWindow& w) {
                       w.Click(sitlog::update_categories_field::kCancel);
                     });
}

void ReportCategoryForm(const Figures& big, const Figures& small, Report& r) {
  r.Section("Category form (UpdateCategories) on a category of 50 locations");
  r.BetweenSizes("opening", big.at("form opening"), small.at("form opening"), 1.2);
  r.ExpectSameReads("category form opening", big.at("form opening"), small.at("form opening"));
}

}  // namespace bench

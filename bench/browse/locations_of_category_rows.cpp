// The locations of one category (BrowseURL:K_Category) opened on a
// category of 50 locations, as "Locations for this Category" opens it: the
// same time among the big file's locations as among the small one's; and a
// PageDown in it against the raw page of that category, with a Down that
// reads nothing beside it: what any key costs the window's thread (its
// wake-up, the selection's redisplay, its sleep), which the raw page does
// not pay.

#include <vector>

#include "app/browse/browse_url_by_category.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "bench/browse/browse_data.h"
#include "bench/browse/raw_page.h"
#include "bench/browse/rows.h"
#include "platform/windows/events.h"

namespace bench {

void MeasureLocationsOfCategory(BenchSession& s, const BrowseDatabase& db, const RunOptions& o,
                                Figures& out) {
  namespace f = sitlog::browse_url_by_category_field;
  constexpr const char* kCaption = "Browse Location by Category";
  out["by category opening"] =
      MeasureOpening(s, o, 0, sitlog::BrowseURLByCategory, kCaption,
                     [](windows::headless::DriverWindow& w) { w.CloseBox(); });
  BesideAnotherBrowse(s, [&] {
    out["by category opening beside"] =
        MeasureOpening(s, o, 0, sitlog::BrowseURLByCategory, kCaption,
                       [](windows::headless::DriverWindow& w) { w.CloseBox(); });
  });
  const int rows = RowsOfWindow(s, 0, sitlog::BrowseURLByCategory, kCaption, f::kList);
  if (rows == 0) return;
  out["by category rows"].reads = rows;
  // The raw page starts at the category's own locations.
  std::vector<LocationRecord> in_category;
  const std::string name = Padded(kSmallCategory, kCategorySize);
  for (const LocationRecord& l : db.locations) {
    if (l.category == name) in_category.push_back(l);
  }
  out["by category raw"] = RawPage(s, sitlog::URL_K_Category(), in_category, rows, o.raw_starts);
  windows::headless::DriverWindow w =
      OpenOnSmallCategory(s, 0, sitlog::BrowseURLByCategory, kCaption);
  if (!w.exists()) return;
  out["by category PageDown"] =
      s.Measure(o.samples, {.prepare = [&] { w.Key(f::kList, windows::key::CtrlHome); },
                            .act = [&] { w.Key(f::kList, windows::key::PgDn); }});
  out["by category Down"] =
      s.Measure(o.samples, {.prepare = [&] { w.Key(f::kList, windows::key::CtrlHome); },
                            .act = [&] { w.Key(f::kList, windows::key::Down); }});
  s.Do([&] { w.CloseBox(); });
}

void ReportLocationsOfCategory(const Figures& big, const Figures& small, Report& r) {
  const int rows = big.at("by category rows").reads;
  r.Section("Locations of one category (BrowseURL:K_Category), 50 locations, " +
            std::to_string(rows) + " rows");
  r.BetweenSizes("opening", big.at("by category opening"), small.at("by category opening"), 1.2);
  r.AgainstPage("PageDown", big.at("by category PageDown"), big.at("by category raw"), 1.5);
  r.Plain("PageDown (small)", small.at("by category PageDown"));
  r.Plain("Down within the page (no read)", big.at("by category Down"));
  r.SizesForComparison("opening beside another browse", big.at("by category opening beside"),
                       small.at("by category opening beside"));

  r.ExpectSameReads("locations of one category opening", big.at("by category opening"),
                    small.at("by category opening"));
  r.ExpectReads("locations of one category PageDown", big.at("by category PageDown"), rows + 1);
  r.ExpectReads("locations of one category PageDown (small)", small.at("by category PageDown"),
                rows + 1);
  r.ExpectReads("locations of one category Down", big.at("by category Down"), 0);
}

}  // namespace bench

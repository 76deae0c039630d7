// The location browse itself (BrowseSITLOG, with its window memory and
// handlers): its opening and a switch to each tab against the raw page of
// the same run, and a GainFocus refresh on its Category tab, bounded by a
// category of 50 locations, on both file sizes. The browse is called on
// the host thread, which holds the chosen category in CAT: as the picker
// leaves it.

#include "app/browse/browse_sitlog.h"
#include "app/browse/list_settings.h"
#include "bench/browse/raw_page.h"
#include "bench/browse/rows.h"
#include "bench/browse/system_calls.h"

namespace bench {
namespace {

namespace f = sitlog::browse_sitlog_field;
constexpr const char* kCaption = "Browse Locations";

std::string Name(const char* what, const LocationOrder& o) {
  return std::string(what) + " " + o.name;
}

}  // namespace

void MeasureLocationBrowse(BenchSession& s, const BrowseDatabase& db, const RunOptions& o,
                           Figures& out) {
  out["browse opening"] = MeasureOpening(s, o, 0, sitlog::BrowseSITLOG, kCaption,
                                         [](windows::headless::DriverWindow& w) { w.CloseBox(); });
  BesideAnotherBrowse(s, [&] {
    out["browse opening beside"] =
        MeasureOpening(s, o, 0, sitlog::BrowseSITLOG, kCaption,
                       [](windows::headless::DriverWindow& w) { w.CloseBox(); });
  });
  const int rows = RowsOfWindow(s, 0, sitlog::BrowseSITLOG, kCaption, f::kList);
  if (rows == 0) return;
  out["browse rows"].reads = rows;
  for (const LocationOrder& order : LocationOrders()) {
    out[Name("browse raw", order)] = RawPage(s, order.key(), db.locations, rows, o.raw_starts);
  }
  out["ten system calls"] = TenSystemCalls(s);
  windows::headless::DriverWindow w = OpenOnSmallCategory(s, 0, sitlog::BrowseSITLOG, kCaption);
  if (!w.exists()) return;
  for (std::size_t t = 0; t < LocationOrders().size(); ++t) {
    const LocationOrder& order = LocationOrders()[t];
    const int tab = static_cast<int>(t) + 1;
    out[Name("browse tab", order)] =
        s.Measure(o.samples, {.prepare = [&] { w.SelectTab(f::kSheet, tab == 1 ? 2 : 1); },
                              .act = [&] { w.SelectTab(f::kSheet, tab); }});
  }
  s.Do([&] { w.SelectTab(f::kSheet, sitlog::kBrowseSITLOGCategorySort); });
  out["browse GainFocus Category"] = s.Measure(o.samples, {.act = Refocus(w)});
  s.Do([&] { w.CloseBox(); });
}

void ReportLocationBrowse(const Figures& big, const Figures& small, Report& r) {
  const LocationOrder& first = LocationOrders()[0];
  r.Section("Location browse (BrowseSITLOG), " + std::to_string(big.at("browse rows").reads) +
            " rows: opening and each tab against the raw page of its order");
  r.AgainstPage("opening (Description tab)", big.at("browse opening"),
                big.at(Name("browse raw", first)), 2.0);
  for (const LocationOrder& order : LocationOrders()) {
    r.AgainstPage(Name("switch to tab", order), big.at(Name("browse tab", order)),
                  big.at(Name("browse raw", order)), 2.0);
  }
  r.BetweenSizes("GainFocus refresh, Category tab", big.at("browse GainFocus Category"),
                 small.at("browse GainFocus Category"), 1.2);
  r.Plain("opening (small)", small.at("browse opening"));
  r.Plain("opening beside another browse", big.at("browse opening beside"));
  r.Plain("ten system calls (getppid), host thread", big.at("ten system calls"));

  r.ExpectSameReads("browse opening", big.at("browse opening"), small.at("browse opening"));
  for (const LocationOrder& order : LocationOrders()) {
    r.ExpectSameReads(Name("switch to tab", order), big.at(Name("browse tab", order)),
                      small.at(Name("browse tab", order)));
  }
  r.ExpectSameReads("browse GainFocus Category", big.at("browse GainFocus Category"),
                    small.at("browse GainFocus Category"));
}

}  // namespace bench

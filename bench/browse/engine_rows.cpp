// The engine alone, in its fixture window: PageDown and a ScrollDown at the
// page's edge in each of the five orders, a thumb drag to 50 in each order
// with steps, against the raw page of the same order; and a GainFocus
// refresh on the Category tab (bounded by a category of 50 locations), on
// both file sizes.

#include "app/browse/list_settings.h"
#include "bench/browse/engine_window.h"
#include "bench/browse/raw_page.h"
#include "bench/browse/rows.h"
#include "platform/windows/events.h"

namespace bench {
namespace {

namespace f = sitlog::browse_sitlog_field;
namespace key = windows::key;

std::string Name(const char* action, const LocationOrder& o) {
  return std::string(action) + " " + o.name;
}

}  // namespace

void MeasureEngine(BenchSession& s, const BrowseDatabase& db, const RunOptions& o, Figures& out) {
  // The engine's share of a window's opening: no window memory, no
  // scaling, the files as the location browse opens them.
  out["opening"] = MeasureOpening(s, o, 0, EngineWindow, kEngineWindowCaption,
                                  [](windows::headless::DriverWindow& w) { w.CloseBox(); });
  const int rows = RowsOfWindow(s, 0, EngineWindow, kEngineWindowCaption, f::kList);
  if (rows == 0) return;
  out["rows"].reads = rows;
  for (const LocationOrder& order : LocationOrders()) {
    out[Name("raw", order)] = RawPage(s, order.key(), db.locations, rows, o.raw_starts);
  }
  windows::headless::DriverWindow w = OpenOnSmallCategory(s, 0, EngineWindow, kEngineWindowCaption);
  if (!w.exists()) return;

  for (std::size_t t = 0; t < LocationOrders().size(); ++t) {
    const LocationOrder& order = LocationOrders()[t];
    s.Do([&] { w.SelectTab(f::kSheet, static_cast<int>(t) + 1); });
    // Somewhere inside the order: a thumb position that moves on with
    // every run, or the top where the thumb cannot place the page.
    int run = 0;
    Input place = [&] {
      if (order.steps && !order.ranged) {
        w.Thumb(f::kList, 2 + (run++ * 37) % 90);
      } else {
        w.Key(f::kList, key::CtrlHome);
      }
    };
    out[Name("PageDown", order)] =
        s.Measure(o.samples, {.prepare = place, .act = [&] { w.Key(f::kList, key::PgDn); }});
    out[Name("ScrollDown", order)] =
        s.Measure(o.samples, {.prepare =
                                  [&] {
                                    // The click names the rows it was made on: the
                                    // new page must be shown first.
                                    s.Do(place);
                                    w.ClickRow(f::kList, rows);
                                  },
                              .act = [&] { w.Key(f::kList, key::Down); }});
    if (order.steps) {
      out[Name("Thumb50", order)] =
          s.Measure(o.samples, {.prepare = [&] { w.Key(f::kList, key::CtrlHome); },
                                .act = [&] { w.Thumb(f::kList, 50); }});
    }
  }

  s.Do([&] { w.SelectTab(f::kSheet, sitlog::kBrowseSITLOGCategorySort); });
  out["GainFocus Category"] = s.Measure(o.samples, {.act = Refocus(w)});
  s.Do([&] { w.CloseBox(); });
}

void ReportEngine(const Figures& big, const Figures& small, Report& r) {
  const int rows = big.at("rows").reads;
  r.Section("Browse-list engine, fixture window of " + std::to_string(rows) +
            " rows: each order against its raw page (SET(key, key), then " + std::to_string(rows) +
            " NEXT)");
  for (const Figures* figures : {&big, &small}) {
    const Figures& x = *figures;
    const std::string at = figures == &big ? "" : " (small)";
    for (const LocationOrder& order : LocationOrders()) {
      const Figure& page = x.at(Name("raw", order));
      r.AgainstPage(Name("PageDown", order) + at, x.at(Name("PageDown", order)), page, 1.5);
      r.AgainstPage(Name("edge ScrollDown", order) + at, x.at(Name("ScrollDown", order)), page,
                    1.5);
      if (order.steps) {
        r.AgainstPage(Name("thumb to 50", order) + at, x.at(Name("Thumb50", order)), page, 2.0);
      }
    }
  }
  r.BetweenSizes("GainFocus refresh, Category tab", big.at("GainFocus Category"),
                 small.at("GainFocus Category"), 1.2);
  const LocationOrder& category = LocationOrders()[2];
  r.SizesForComparison("raw page Category, for comparison", big.at(Name("raw", category)),
                       small.at(Name("raw", category)));
  r.Plain("opening (no window memory)", big.at("opening"));

  for (const LocationOrder& order : LocationOrders()) {
    for (const Figures* x : {&big, &small}) {
      // Every page measured is followed by a full one.
      r.ExpectReads(Name("PageDown", order), x->at(Name("PageDown", order)), rows + 1);
      r.ExpectReads(Name("edge ScrollDown", order), x->at(Name("ScrollDown", order)), 2);
    }
    if (order.steps) {
      r.ExpectSameReads(Name("thumb to 50", order), big.at(Name("Thumb50", order)),
                        small.at(Name("Thumb50", order)));
    }
  }
  r.ExpectSameReads("GainFocus refresh, Category tab", big.at("GainFocus Category"),
                    small.at("GainFocus Category"));
  r.ExpectSameReads("fixture window opening", big.at("opening"), small.at("opening"));
}

}  // namespace bench

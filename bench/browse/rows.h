#pragma once
// The row groups of bench_browse. Each measures its actions in a session
// over one database (Measure...), then reports them against the raw page
// of the same run or against the other size (Report...). Figures are
// named by the group.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/browse/bench_session.h"
#include "bench/browse/report.h"
#include "bench/lgr_sqlite/location_records.h"
#include "platform/records/view.h"
#include "platform/windows/headless/test_driver.h"

namespace bench {

struct BrowseDatabase {
  std::size_t count = 0;
  std::string folder;  // holds the data files
  std::vector<LocationRecord> locations;
};

using Figures = std::map<std::string, Figure>;

struct RunOptions {
  int samples = 30;              // timed runs of each action
  int rounds = 5;                // sessions on each size, taking turns
  std::size_t raw_starts = 200;  // raw pages of each order
};

// What the row groups share (row_steps.cpp).

// The location list's five orders, in tab order.
struct LocationOrder {
  const char* name;
  records::KeyRef (*key)();
  bool steps;   // the thumb maps onto key values
  bool ranged;  // bounded by the category
};
const std::array<LocationOrder, 5>& LocationOrders();

// A host command: CAT: holds the category `name`, read by its key, as the
// category browse leaves it for the forms it calls.
std::function<void()> ChooseCategory(const std::string& name);

// Input that takes the focus from `w` and gives it back: one GainFocus.
Input Refocus(windows::headless::DriverWindow& w);

// The opening of `procedure` (called with `request` on the host thread,
// CAT: holding the small category) until its window `caption` waits for
// input; the window is closed after each run by `close`.
Figure MeasureOpening(BenchSession& s, const RunOptions& o, std::int32_t request,
                      void (*procedure)(), const std::string& caption,
                      const std::function<void(windows::headless::DriverWindow&)>& close);
// Opens it once more, untimed, and answers its window.
windows::headless::DriverWindow OpenOnSmallCategory(BenchSession& s, std::int32_t request,
                                                    void (*procedure)(),
                                                    const std::string& caption);

// Runs `measure` while another thread's browse (the engine's fixture
// window) keeps the location file open, as the frame's own location browse
// does in the program: the opening then finds the file's pages cached.
void BesideAnotherBrowse(BenchSession& s, const std::function<void()>& measure);

// The rows a list shows.
int RowsShown(const windows::headless::DriverWindow& w, int list);
// The rows `procedure`'s list `list` shows: its window is opened on the
// small category, looked at and closed again, leaving the host thread free
// for the raw pages.
int RowsOfWindow(BenchSession& s, std::int32_t request, void (*procedure)(),
                 const std::string& caption, int list);

// Issue-level groups, in the order printed.
void MeasureEngine(BenchSession& s, const BrowseDatabase& db, const RunOptions& o, Figures& out);
void ReportEngine(const Figures& big, const Figures& small, Report& r);

void MeasureLocationBrowse(BenchSession& s, const BrowseDatabase& db, const RunOptions& o,
                           Figures& out);
void ReportLocationBrowse(const Figures& big, const Figures& small, Report& r);

void MeasureCategoryForm(BenchSession& s, const BrowseDatabase& db, const RunOptions& o,
                         Figures& out);
void ReportCategoryForm(const Figures& big, const Figures& small, Report& r);

void MeasureLocationsOfCategory(BenchSession& s, const BrowseDatabase& db, const RunOptions& o,
                                Figures& out);
void ReportLocationsOfCategory(const Figures& big, const Figures& small, Report& r);

}  // namespace bench

// What the row groups share: the location orders, choosing the category,
// a GainFocus, and opening a window on the small category.

#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "bench/browse/browse_data.h"
#include "bench/browse/engine_window.h"
#include "bench/browse/rows.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/backend.h"

namespace bench {

const std::array<LocationOrder, 5>& LocationOrders() {
  // Only the Category order is ranged, and only Keyword has no stepping thumb.
  static const std::array<LocationOrder, 5> orders = {{
      {"Description", sitlog::URL_K_Description, true, false},
      {"Location", sitlog::URL_K_Location, true, false},
      {"Category", sitlog::URL_K_Category, true, true},
      {"Rating", sitlog::URL_K_Rating, true, false},
      {"Keyword", sitlog::URL_K_Keyword, false, false},
  }};
  return orders;
}

std::function<void()> ChooseCategory(const std::string& name) {
  // The name is captured by value, so the command can run on the host thread after the caller's
  // string is gone.
  return [name] {
    using namespace sitlog;
    // Clearing the record first leaves only the key field set before the keyed get.
    records::ClearRecord(Categories());
    CAT().Category = name;
    records::FileGetByKey(CAT_K_Category());
  };
}

Input Refocus(windows::headless::DriverWindow& w) {
  return [&w] {
    windows::RawInput away;
    away.kind = windows::RawInput::Kind::kDeactivate;
    w.Send(away);
    w.Activate();
  };
}

namespace {

Input Open(BenchSession& s, std::int32_t request, void (*procedure)()) {
  return s.OnHost([request, procedure] { sitlog::CallProcedure(request, procedure); });
}

}  // namespace

Figure MeasureOpening(BenchSession& s, const RunOptions& o, std::int32_t request,
                      void (*procedure)(), const std::string& caption,
                      const std::function<void(windows::headless::DriverWindow&)>& close) {
  // Each sample chooses the small category untimed and times only the call of the procedure. It
  // then finds the window by its caption and closes it, so the next sample opens it afresh.
  return s.Measure(o.samples, {.prepare = s.OnHost(ChooseCategory(kSmallCategory)),
                               .act = Open(s, request, procedure),
                               .after = [&] {
                                 windows::headless::DriverWindow w = s.Window(caption);
                                 close(w);
                               }});
}

windows::headless::DriverWindow OpenOnSmallCategory(BenchSession& s, std::int32_t request,
                                                    void (*procedure)(),
                                                    const std::string& caption) {
  s.Do(s.OnHost(ChooseCategory(kSmallCategory)));
  s.Do(Open(s, request, procedure));
  return s.Window(caption);
}

void BesideAnotherBrowse(BenchSession& s, const std::function<void()>& measure) {
  s.Do(s.OnHost([] { runtime::Start("BenchEngine", EngineWindow, 50000); }));
  windows::headless::DriverWindow other = s.Window(kEngineWindowCaption);
  // If the engine window cannot be found, `measure` is skipped, and the figures it would write are
  // never added.
  if (!other.exists()) return;
  measure();
  // Closed only after measuring, so the other browse stays open through every sample.
  s.Do([&] { other.CloseBox(); });
}

int RowsShown(const windows::headless::DriverWindow& w, int list) {
  return static_cast<int>(w.Prop(list, windows::Prop::kItems));
}

int RowsOfWindow(BenchSession& s, std::int32_t request, void (*procedure)(),
                 const std::string& caption, int list) {
  windows::headless::DriverWindow w = OpenOnSmallCategory(s, request, procedure, caption);
  // Zero tells callers the window did not open; MeasureLocationsOfCategory stops there.
  if (!w.exists()) return 0;
  // The count is read while the window is open on the small category, so it is the page size that
  // the raw page then reads.
  const int rows = RowsShown(w, list);
  s.Do([&] { w.CloseBox(); });
  return rows;
}

}  // namespace bench

/*
 * Times the raw page on the host thread. RawPage hands RawPageOnThisThread to the session. That
 * function opens the location file and, for each start, fills the record buffer from one location,
 * positions with FileSetKeyValue and calls FileNext once per row. It records the thread CPU time
 * and wall time of every page and keeps their medians. The file is opened and closed within the
 * one call.
 */
#include "bench/browse/raw_page.h"

#include <algorithm>
#include <chrono>

#include "app/data/files.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"

namespace bench {
namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Puts the key fields of `r` in the record buffer.
void Fill(const LocationRecord& r) {
  using sitlog::URL;
  records::ClearRecord(sitlog::SITLOG());
  URL().Location = Trimmed(r.location);
  URL().Description = Trimmed(r.description);
  URL().Category = Trimmed(r.category);
  URL().Rating.set(r.rating);
  URL().Keyword = Trimmed(r.keyword);
}

Cost RawPageOnThisThread(records::KeyRef key, const std::vector<LocationRecord>& locations,
                         int rows, std::size_t starts) {
  using Clock = std::chrono::steady_clock;
  Cost cost;
  records::FileOpen(sitlog::SITLOG(), 0x42);
  // Returns the cost untimed; RawPage then marks the figure not ok, because its CPU time is not
  // above zero.
  if (di::ErrorCode() != 0 || locations.empty()) return cost;
  std::vector<double> cpu, wall;
  // Two rounds: the first warms the caches as the window's counted run
  // warms them.
  for (int round = 0; round < 2; ++round) {
    cpu.clear();
    wall.clear();
    for (std::size_t i = 0; i < starts; ++i) {
      // Starts step through the list by 7919 modulo its size: with 50 locations, start 1 is index
      // 19 and start 2 is index 38.
      Fill(locations[(i * 7919) % locations.size()]);
      const double c0 = ThisThreadCpuMicros();
      const auto w0 = Clock::now();
      records::FileSetKeyValue(key);
      // A page stops at the first driver error and so may read fewer than `rows` records; the
      // error is cleared after timing so the next start is not cut short.
      for (int n = 0; n < rows && di::ErrorCode() == 0; ++n) records::FileNext(sitlog::SITLOG());
      wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - w0).count());
      cpu.push_back(ThisThreadCpuMicros() - c0);
      di::ClearError();
    }
  }
  records::FileClose(sitlog::SITLOG());
  cost.cpu_us = Median(cpu);
  cost.wall_us = Median(wall);
  return cost;
}

}  // namespace

Figure RawPage(BenchSession& s, records::KeyRef key, const std::vector<LocationRecord>& locations,
               int rows, std::size_t starts) {
  Figure page;
  s.Do(s.OnHost([&] {
    const Cost c = RawPageOnThisThread(key, locations, rows, starts);
    page = {c.cpu_us, c.wall_us, rows, c.cpu_us > 0};
  }));
  return page;
}

}  // namespace bench

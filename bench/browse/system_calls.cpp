#include "bench/browse/system_calls.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace bench {
namespace {

double WallMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

Figure TenSystemCalls(BenchSession& s) {
  // Runs of a hundred calls, so that reading the thread's CPU clock (a
  // system call itself) adds about a hundredth.
  constexpr int kRuns = 60;
  constexpr int kCallsPerRun = 100;
  Figure f;
  s.Do(s.OnHost([&] {
    std::vector<double> cpu, wall;
    for (int run = 0; run < kRuns; ++run) {
      const double c0 = ThisThreadCpuMicros();
      const double w0 = WallMicros();
      for (int i = 0; i < kCallsPerRun; ++i) ::syscall(SYS_getppid);
      wall.push_back((WallMicros() - w0) * 10 / kCallsPerRun);
      cpu.push_back((ThisThreadCpuMicros() - c0) * 10 / kCallsPerRun);
    }
    f = {Median(cpu), Median(wall), 0, true};
  }));
  return f;
}

}  // namespace bench

#include "bench/browse/quiet_processor.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <vector>

#include "bench/browse/bench_session.h"

namespace bench {
namespace {

// The median CPU time of a fixed loop of multiplications and additions:
// about ten microseconds on an undisturbed processor of this kind.
double ArithmeticMicros() {
  std::vector<double> times;
  for (int run = 0; run < 11; ++run) {
    const double start = ThisThreadCpuMicros();
    volatile unsigned long sum = 0;
    for (unsigned long i = 0; i < 20000; ++i) sum = sum + i * i;
    times.push_back(ThisThreadCpuMicros() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool BindTo(int processor) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

}  // namespace

ProcessorChoice BindToQuickestProcessor() {
  ProcessorChoice choice;
  cpu_set_t allowed;
  if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return choice;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &allowed) || !BindTo(processor)) continue;
    const double micros = ArithmeticMicros();
    if (choice.processor < 0 || micros < choice.fastest_us) {
      choice.processor = processor;
      choice.fastest_us = micros;
    }
    choice.slowest_us = std::max(choice.slowest_us, micros);
  }
  if (choice.processor < 0 || !BindTo(choice.processor)) {
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
    return {};
  }
  return choice;
}

}  // namespace bench

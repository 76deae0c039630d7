/*
 * Moves the calling thread onto the allowed processor with the lowest median time for a fixed
 * arithmetic loop. BindToQuickestProcessor binds the thread to each processor in its current
 * affinity set in turn, times ArithmeticMicros there, and then binds to the quickest one.
 */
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
    // Volatile makes each addition a memory write the compiler must keep, so the unused loop is
    // not optimised away.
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

void BindToQuickestProcessor() {
  cpu_set_t allowed;
  if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return;
  int quickest = -1;
  double quickest_us = 0;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &allowed) || !BindTo(processor)) continue;
    const double micros = ArithmeticMicros();
    if (quickest < 0 || micros < quickest_us) {
      quickest = processor;
      quickest_us = micros;
    }
  }
  // If no processor could be timed, or the last bind failed, the thread gets back its whole
  // original affinity set.
  if (quickest < 0 || !BindTo(quickest)) {
    pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
  }
}

}  // namespace bench

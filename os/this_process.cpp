/*
 * Caches the process id in an atomic, set on the first call and set again in every fork child by a
 * pthread_atfork child handler.
 */
#include "os/this_process.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace os {
namespace {

std::atomic<pid_t> this_process{0};

void Learn() { this_process.store(::getpid(), std::memory_order_relaxed); }

}  // namespace

pid_t ThisProcess() {
  static const bool learned = [] {
    Learn();
    ::pthread_atfork(nullptr, nullptr, Learn);
    return true;
  }();
  (void)learned;
  return this_process.load(std::memory_order_relaxed);
}

}  // namespace os

#pragma once
// Shared by the runtime's tests: a runtime on a virtual clock, and a wait
// (by polling, never timed) until every procedure thread waits.

#include <chrono>
#include <memory>
#include <thread>

#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"

namespace runtime::testing_support {

inline void AwaitIdle(Runtime& rt) {
  while (!rt.AllThreadsIdle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct VirtualRuntime {
  VirtualClock clock{{72687, 1}};
  std::unique_ptr<Runtime> rt;
  explicit VirtualRuntime(std::int64_t grace = 500) {
    RuntimeOptions options;
    options.clock = &clock;
    options.shutdown_grace_hundredths = grace;
    rt = std::make_unique<Runtime>(options);
  }
};

}  // namespace runtime::testing_support

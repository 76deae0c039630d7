#include "os/memory_trim.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace os {
namespace {

struct Range {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};

// The main thread's stack as the kernel maps it; empty when not found.
Range MainStack() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("[stack]") == std::string::npos) continue;
    const std::size_t dash = line.find('-');
    if (dash == std::string::npos) break;
    Range r;
    r.low = std::stoull(line.substr(0, dash), nullptr, 16);
    r.high = std::stoull(line.substr(dash + 1), nullptr, 16);
    return r;
  }
  return {};
}

}  // namespace

std::size_t ReleaseUnusedMemory(std::size_t keep_bytes) {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  const Range stack = MainStack();
  // A local of this frame marks how deep the caller is now.
  volatile char here = 0;
  const auto at = reinterpret_cast<std::uintptr_t>(&here);
  if (at < stack.low || at >= stack.high || at - stack.low <= keep_bytes) return 0;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t end = (at - keep_bytes) & ~(page - 1);
  if (end <= stack.low) return 0;
  if (madvise(reinterpret_cast<void*>(stack.low), end - stack.low, MADV_DONTNEED) != 0) return 0;
  return end - stack.low;
}

}  // namespace os

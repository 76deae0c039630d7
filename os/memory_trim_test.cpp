#include "os/memory_trim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace os {
namespace {

constexpr std::size_t kFrame = 4096;

// Touches depth frames of kFrame bytes each below the caller; returns a sum
// of what it wrote so the work cannot be left out.
__attribute__((noinline)) unsigned DirtyStack(int depth) {
  volatile unsigned char frame[kFrame];
  for (std::size_t i = 0; i < kFrame; i += 64) frame[i] = static_cast<unsigned char>(depth + i);
  const unsigned below = depth > 1 ? DirtyStack(depth - 1) : 0;
  return below + frame[0] + frame[kFrame - 64];
}

// The main stack's dirty kilobytes, as the kernel counts them.
long StackDirtyKb() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inStack = false;
  while (std::getline(smaps, line)) {
    if (line.find(" [stack]") != std::string::npos)
      inStack = true;
    else if (inStack && line.rfind("Private_Dirty:", 0) == 0)
      return std::stol(line.substr(14));
  }
  return -1;
}

TEST(MemoryTrim, HandsBackTheMainStackBelowTheCallerAndKeepsItsFrames) {
  char mine[256];
  std::memset(mine, 0x5a, sizeof mine);
  ASSERT_GT(DirtyStack(64), 0u);
  const long dirtyBefore = StackDirtyKb();

  const std::size_t released = ReleaseUnusedMemory();
  EXPECT_LE(StackDirtyKb(), dirtyBefore - 200);
  // The 256 kB just touched lie below the caller; the thread's start may
  // have touched more, never less.
  EXPECT_GE(released, 200u * 1024);
  for (char c : mine) ASSERT_EQ(c, 0x5a);

  // The pages handed back serve the stack again at their next touch.
  EXPECT_GT(DirtyStack(64), 0u);
}

TEST(MemoryTrim, LeavesAnotherThreadsStackAlone) {
  std::size_t released = 1;
  std::thread worker([&released] {
    DirtyStack(16);
    released = ReleaseUnusedMemory();
  });
  worker.join();
  EXPECT_EQ(released, 0u);
}

}  // namespace
}  // namespace os

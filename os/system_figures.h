#pragma once
// Figures of the running system: memory and free disk space. Each answers
// false when the system does not give the figure. Thread-safe.

#include <cstdint>
#include <string>

namespace os {

struct MemoryFigures {
  std::uint64_t total_bytes = 0;      // physical memory
  std::uint64_t available_bytes = 0;  // what programs can still use without swapping
  int load_percent = 0;               // memory in use, 0 .. 100
};

// From /proc/meminfo ("MemAvailable", or free plus caches on old kernels).
bool ReadMemoryFigures(MemoryFigures* figures);
// The same over any text in /proc/meminfo's form (for tests).
bool ParseMemInfo(const std::string& text, MemoryFigures* figures);

// Bytes that this user may still write on the file system that holds path.
bool FreeDiskBytes(const std::string& path, std::uint64_t* bytes);

}  // namespace os

/*
 * Turns meminfo text into total bytes, available bytes and a rounded load percentage, and uses
 * statvfs to get the bytes a user may still write under a path. ReadMemoryFigures only reads the
 * file and passes its whole text to ParseMemInfo, so the parser can be tested on plain strings.
 */
#include "os/system_figures.h"

#include <sys/statvfs.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace os {

bool ParseMemInfo(const std::string& text, MemoryFigures* figures) {
  std::istringstream in(text);
  std::string line;
  std::uint64_t total = 0, available = 0, free = 0, buffers = 0, cached = 0;
  bool haveTotal = false, haveAvailable = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kib = 0;
    // Lines without a key followed by a number are skipped. The trailing unit is never read, so
    // every figure is taken as KiB and later multiplied by 1024.
    if (!(fields >> key >> kib)) continue;
    if (key == "MemTotal:") {
      total = kib;
      haveTotal = true;
    } else if (key == "MemAvailable:") {
      available = kib;
      haveAvailable = true;
    } else if (key == "MemFree:") {
      free = kib;
    } else if (key == "Buffers:") {
      buffers = kib;
    } else if (key == "Cached:") {
      cached = kib;
    }
  }
  if (!haveTotal || total == 0) return false;
  if (!haveAvailable) available = free + buffers + cached;
  // Keeps total - available from wrapping around in unsigned arithmetic, so load never drops below
  // zero.
  if (available > total) available = total;
  figures->total_bytes = total * 1024;
  figures->available_bytes = available * 1024;
  // Adding total/2 rounds to the nearest percent: total 1000 and available 250 give
  // (750*100+500)/1000 = 75.
  figures->load_percent = static_cast<int>(((total - available) * 100 + total / 2) / total);
  return true;
}

bool ReadMemoryFigures(MemoryFigures* figures) {
  std::ifstream in("/proc/meminfo");
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseMemInfo(text, figures);
}

bool FreeDiskBytes(const std::string& path, std::uint64_t* bytes) {
  // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
  struct statvfs st {};
  if (path.empty() || ::statvfs(path.c_str(), &st) != 0) return false;
  *bytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  return true;
}

}  // namespace os

/*
 * Adapts the os layer's memory and disk readings to the system-figures port. Each call reads
 * afresh, and a failed read gives nullopt.
 */
#include "launcher/platform/os_system_figures.h"

#include <QFile>

#include "os/system_figures.h"

namespace pegrl32 {

std::optional<int> OsSystemFigures::memoryLoadPercent() {
  os::MemoryFigures f;
  if (!os::ReadMemoryFigures(&f)) return std::nullopt;
  return f.load_percent;
}

std::optional<std::uint64_t> OsSystemFigures::totalPhysicalBytes() {
  os::MemoryFigures f;
  if (!os::ReadMemoryFigures(&f)) return std::nullopt;
  return f.total_bytes;
}

std::optional<std::uint64_t> OsSystemFigures::freeBytes(const QString& path) {
  std::uint64_t bytes = 0;
  // The path is put into the file system's encoding before the os layer sees it.
  if (!os::FreeDiskBytes(QFile::encodeName(path).toStdString(), &bytes)) return std::nullopt;
  return bytes;
}

}  // namespace pegrl32

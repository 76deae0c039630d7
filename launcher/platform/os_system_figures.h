#pragma once
// The system-figures port over the os layer.

#include "launcher/platform/desktop_ports.h"

namespace pegrl32 {

class OsSystemFigures : public SystemFigures {
 public:
  std::optional<int> memoryLoadPercent() override;
  std::optional<std::uint64_t> totalPhysicalBytes() override;
  std::optional<std::uint64_t> freeBytes(const QString& path) override;
};

}  // namespace pegrl32

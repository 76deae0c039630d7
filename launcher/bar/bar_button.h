#pragma once
// One button of the bar: its Icon value, the picture made from it, and its
// nine mouse-key entries. The table is 1-based as the file numbers it;
// ButtonTable keeps index 0 unused so that button n is buttons[n].

#include <QImage>
#include <array>
#include <vector>

#include "launcher/commands/launch_entry.h"
#include "launcher/config/icon_value.h"

namespace pegrl32 {

// Shift states of a mouse key: none, Shift, Alt (Ctrl and combinations).
inline constexpr int kShiftStates = 3;
// Mouse keys: 1 left, 2 right, 3 middle.
inline constexpr int kMouseKeys = 3;

struct BarButton {
  IconValue icon;
  QImage picture;  // null when none could be made
  // entries[shift][mouse - 1]
  std::array<std::array<LaunchEntry, kMouseKeys>, kShiftStates> entries;

  LaunchEntry& entry(int shift, int mouse) { return entries[shift][mouse - 1]; }
  const LaunchEntry& entry(int shift, int mouse) const { return entries[shift][mouse - 1]; }
};

// buttons[0] is unused.
using ButtonTable = std::vector<BarButton>;

}  // namespace pegrl32

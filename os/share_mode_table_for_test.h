#pragma once
// The Windows sharing table, written out by hand, for the share-mode tests
// of one and of two processes. Test code only.

#include <string>

#include "os/file_layer.h"

namespace os {

struct ShareMode {
  Access access;
  Share share;
  const char* name;
};

inline constexpr ShareMode kShareModes[] = {
    {Access::kRead, Share::kDenyNone, "R/N"},       {Access::kRead, Share::kDenyWrite, "R/W"},
    {Access::kRead, Share::kDenyAll, "R/A"},        {Access::kWrite, Share::kDenyNone, "W/N"},
    {Access::kWrite, Share::kDenyWrite, "W/W"},     {Access::kWrite, Share::kDenyAll, "W/A"},
    {Access::kReadWrite, Share::kDenyNone, "RW/N"}, {Access::kReadWrite, Share::kDenyWrite, "RW/W"},
    {Access::kReadWrite, Share::kDenyAll, "RW/A"},
};
inline constexpr int kShareModeCount = 9;

// Row: the open that exists; column: the new open; "X" = sharing violation.
// Columns in the order of kShareModes.
inline constexpr const char* kSecondOpenConflicts[kShareModeCount] = {
    // R/N R/W R/A W/N W/W W/A RWN RWW RWA
    "..X..X..X",  // R/N: only a new deny-all conflicts
    "..XXXXXXX",  // R/W: no new writer, no new deny-all
    "XXXXXXXXX",  // R/A
    ".XX.XX.XX",  // W/N: no new share may deny write
    ".XXXXXXXX",  // W/W: only a reader that denies nothing
    "XXXXXXXXX",  // W/A
    ".XX.XX.XX",  // RW/N
    ".XXXXXXXX",  // RW/W
    "XXXXXXXXX",  // RW/A
};

inline bool ExpectSecondOpenConflicts(int existing, int incoming) {
  return kSecondOpenConflicts[existing][incoming] == 'X';
}

inline std::string ShareModeName(int i) { return kShareModes[i].name; }

}  // namespace os

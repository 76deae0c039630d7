/*
 * Checks meminfo parsing on fixed texts, and the live memory and disk figures of the running
 * machine.
 */
#include "os/system_figures.h"

#include <gtest/gtest.h>

#include "os/test_temp_folder.h"

namespace os {
namespace {

// Without MemAvailable the second case counts 100+50+350 = 500 KiB as available, so load is
// (500*100+500)/1000 = 50. The third case clamps 5000 to the total, which gives a load of 0.
TEST(SystemFigures, ParseMemInfo) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t total;
    int load;
  } cases[] = {
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 250 kB\n", true, 1024000, 75},
      // Old kernels have no MemAvailable: free plus buffers and caches.
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 350 kB\n", true, 1024000, 50},
      {"MemTotal: 1000 kB\nMemAvailable: 5000 kB\n", true, 1024000, 0},
      {"MemFree: 100 kB\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryFigures f;
    ASSERT_EQ(ParseMemInfo(c.text, &f), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(f.total_bytes, c.total);
    EXPECT_EQ(f.load_percent, c.load);
  }
}

TEST(SystemFigures, ThisMachine) {
  MemoryFigures f;
  ASSERT_TRUE(ReadMemoryFigures(&f));
  EXPECT_GT(f.total_bytes, 0u);
  EXPECT_GE(f.load_percent, 0);
  EXPECT_LE(f.load_percent, 100);

  TestTempFolder dir;
  std::uint64_t free = 0;
  EXPECT_TRUE(FreeDiskBytes(dir.path(), &free));
  // A path that does not exist makes statvfs fail. An empty path is refused before the call.
  EXPECT_FALSE(FreeDiskBytes(dir / "missing/folder", &free));
  EXPECT_FALSE(FreeDiskBytes("", &free));
}

}  // namespace
}  // namespace os

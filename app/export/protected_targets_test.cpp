#include "app/export/protected_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "app/data/test_environment_for_test.h"

namespace sitlog {
namespace {

// Every data file of this version and of the earlier one is protected, by
// its disk name or another spelling of it; an export's own name is not.
TEST(ProtectedTargets, EveryDataFileAndNothingElse) {
  testing::TestEnvironment env;
  struct Case {
    const char* path;
    bool own;
  };
  const Case cases[] = {
      {"URL_L.LGR", true},   {"URL_C.LGR", true},     {"URL_H.LGR", true},
      {"URL_Y.LGR", true},   {"SITLOG.LGR", true},    {"CATEGORI.LGR", true},
      {"CATHTML.LGR", true}, {"./URL_L.LGR", true},   {"SITLEXP.HTM", false},
      {"URL_L.HTM", false},  {"bookmark.htm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramFile(c.path), c.own) << c.path;
}

}  // namespace
}  // namespace sitlog

#include "launcher/config/icon_value.h"

#include <gtest/gtest.h>

namespace pegrl32 {
namespace {

TEST(IconValue, ReadsFileIndexAndTip) {
  struct Case {
    const char* value;
    IconValue expected;
  } cases[] = {
      {"icons.dll,3,Mail", {"icons.dll", 3, "Mail"}},
      {"a.ico,0,Save, then exit", {"a.ico", 0, "Save, then exit"}},
      {"Date", {"Date", 0, ""}},      // hand-edited, no comma
      {"x.ico,2", {"x.ico", 2, ""}},  // one comma: the rest is the index
      {"x.ico,abc,tip", {"x.ico", 0, "tip"}},
      {"", {"", 0, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIconValue(c.value), c.expected) << c.value;
}

TEST(IconValue, WritesWhatItReads) {
  const IconValue icon{"a.ico", 4, "Save, then exit"};
  EXPECT_EQ(formatIconValue(icon), "a.ico,4,Save, then exit");
  EXPECT_EQ(parseIconValue(formatIconValue(icon)), icon);
}

}  // namespace
}  // namespace pegrl32

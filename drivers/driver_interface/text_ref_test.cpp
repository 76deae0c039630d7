/*
 * Checks TextOf for each length form and invalid reference, and NewCStringFromText's trimming and
 * absent cases, from a table where a null expectation means the copy must be null.
 */
#include "drivers/driver_interface/text_ref.h"

#include <gtest/gtest.h>

namespace di {
namespace {

TEST(TextRefTest, TextOfEachForm) {
  EXPECT_EQ(TextOf({"abc  ", 5}), "abc  ");
  EXPECT_EQ(TextOf({"abc", kTextNulTerminated}), "abc");
  // The prefix 3 limits the view to "xyz", leaving the trailing q out.
  EXPECT_EQ(TextOf({"\x03xyzq", kTextLengthPrefixed}), "xyz");
  EXPECT_EQ(TextOf({nullptr, 5}), "");
  EXPECT_EQ(TextOf({"abc", 0}), "");
  EXPECT_EQ(TextOf({"abc", -3}), "");
}

TEST(TextRefTest, NewCStringFromText) {
  struct Case {
    TextRef ref;
    const char* expected;  // null: absent
  };
  const Case cases[] = {
      {{"abc  ", 5}, "abc"},
      {{"a b ", kTextNulTerminated}, "a b"},
      {{"\x04xy  ", kTextLengthPrefixed}, "xy"},
      {{"   ", 3}, ""},
      {{nullptr, 5}, nullptr},
      {{"abc", 0}, nullptr},
  };
  for (const Case& c : cases) {
    CString copy = NewCStringFromText(c.ref);
    if (c.expected == nullptr) {
      EXPECT_EQ(copy, nullptr);
    } else {
      // ASSERT stops the test before EXPECT_STREQ would read through a null copy.
      ASSERT_NE(copy, nullptr);
      EXPECT_STREQ(copy.get(), c.expected);
    }
  }
}

}  // namespace
}  // namespace di

/*
 * Checks ParsePopupText against the rules its header states: marks are stripped and read, a
 * separator stays in the list with number 0, and counted items are numbered from 1 in order.
 */
#include "platform/windows/popup_menu.h"

#include <gtest/gtest.h>

namespace windows {
namespace {

TEST(PopupMenuTest, SeparatorsAreNotCountedAndMarksAreRead) {
  // Six pieces: the lone "-" is the separator, so the other five take numbers 1 to 5, and "-50%"
  // becomes an unchecked check item.
  const std::vector<PopupItem> items =
      ParsePopupText("-No Zoom|-|+Page Width|-50%|~&Change|&Delete");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, "No Zoom");
  EXPECT_TRUE(items[0].check_item);
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(items[0].number, 1);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[1].number, 0);
  EXPECT_EQ(items[2].text, "Page Width");
  EXPECT_TRUE(items[2].checked);
  EXPECT_EQ(items[2].number, 2);
  EXPECT_EQ(items[3].number, 3);
  EXPECT_EQ(items[4].text, "&Change");
  EXPECT_FALSE(items[4].available);
  EXPECT_EQ(items[4].number, 4);
  EXPECT_TRUE(items[5].available);
  EXPECT_FALSE(items[5].check_item);
  EXPECT_EQ(items[5].number, 5);
}

TEST(PopupMenuTest, OneItem) {
  const std::vector<PopupItem> items = ParsePopupText("~&Select");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "&Select");
  EXPECT_FALSE(items[0].available);
}

}  // namespace
}  // namespace windows

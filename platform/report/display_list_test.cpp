/*
 * Checks that a sample page with one item of each kind writes exactly the expected text and reads
 * back equal, and that ReadPage refuses texts that are not pages.
 */
#include "platform/report/display_list.h"

#include <gtest/gtest.h>

namespace report {
namespace {

Page Sample() {
  Page p{kA4, {}};
  // One text holding a UTF-8 letter, quotes, a backslash and a newline exercises every escape at
  // once.
  p.items.push_back({.kind = DisplayItem::Kind::kText,
                     .box = {1050, 1310, 0, 167},
                     .text = "Z\xC3\xBCrich \"quoted\" back\\slash\nnext",
                     .font = {"Arial", 10, true},
                     .align = Align::kRight,
                     .wrap = true});
  p.items.push_back({.kind = DisplayItem::Kind::kLine, .box = {1031, 2178, 5900, 0}, .pen = 10});
  p.items.push_back({.kind = DisplayItem::Kind::kBox,
                     .box = {1000, 1260, 6000, 460},
                     .pen = 10,
                     .fill = 0xFFFFFF});
  return p;
}

TEST(DisplayListTest, TextFormReadsBackTheSamePage) {
  const Page page = Sample();
  const std::string text = WritePage(page);
  // Bold true is written as 1, and the fill 0xFFFFFF as decimal 16777215.
  EXPECT_EQ(text,
            "page 8268 11693\n"
            "text 1050 1310 0 167 right wrap \"Arial\" 10 1 "
            "\"Z\xC3\xBCrich \\\"quoted\\\" back\\\\slash\\nnext\"\n"
            "line 1031 2178 5900 0 10\n"
            "box 1000 1260 6000 460 10 16777215\n");
  const std::optional<Page> back = ReadPage(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, page);
}

TEST(DisplayListTest, WhatIsNoPageIsRefused) {
  // In order: empty text, no head, zero width, unknown kind, unterminated quote, unknown align,
  // missing pen, trailing word, and an item with no page head.
  const char* bad[] = {
      "",
      "PNG\x89",
      "page 0 11000\n",
      "page 8500 11000\nshape 1 2 3 4\n",
      "page 8500 11000\ntext 1 2 3 4 left clip \"Arial\" 10 0 \"open\n",
      "page 8500 11000\ntext 1 2 3 4 middle clip \"Arial\" 10 0 \"x\"\n",
      "page 8500 11000\nline 1 2 3 4\n",
      "page 8500 11000\nbox 1 2 3 4 10 -1 extra\n",
      "text 1 2 3 4 left clip \"Arial\" 10 0 \"x\"\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadPage(text));
  }
}

}  // namespace
}  // namespace report

/*
 * Checks each Use kind against real storage: text padding and refusal, number ranges and parsing,
 * memo line breaks, and a custom binding's own fit rule.
 */
#include "platform/windows/use_binding.h"

#include <gtest/gtest.h>

namespace windows {
namespace {

TEST(UseTest, TextIsBlankPaddedAndRefusesWhatDoesNotFit) {
  runtime::Text<5> t("ab");
  Use u = Use::Text(t);
  EXPECT_EQ(u.Get(), "ab");
  EXPECT_EQ(u.capacity(), 5u);
  EXPECT_TRUE(u.Set("hello"));
  EXPECT_EQ(t.view(), "hello");
  EXPECT_FALSE(u.Set("hello!"));
  EXPECT_EQ(t.view(), "hello");
  EXPECT_TRUE(u.Set("x"));
  // A shorter value fills the rest of the five bytes with blanks.
  EXPECT_EQ(t.view(), "x    ");
}

TEST(UseTest, NumbersRefuseWhatTheVariableCannotHold) {
  std::uint8_t b = 3;
  std::int32_t l = 0;
  EXPECT_EQ(Use::Number(&b).Get(), "3");
  // Blanks around the digits are ignored, and 255 is the top of a uint8_t.
  EXPECT_TRUE(Use::Number(&b).Set(" 255 "));
  EXPECT_EQ(b, 255);
  EXPECT_FALSE(Use::Number(&b).Set("256"));
  EXPECT_FALSE(Use::Number(&b).Set("-1"));
  EXPECT_FALSE(Use::Number(&l).Set("12a"));
  EXPECT_TRUE(Use::Number(&l).Set("-42"));
  EXPECT_EQ(l, -42);
  // An empty text stores zero.
  EXPECT_TRUE(Use::Number(&l).Set(""));
  EXPECT_EQ(l, 0);
}

TEST(UseTest, MemoKeepsLineBreaksAsCrLf) {
  char memo[12];
  Use u = Use::Memo(memo);
  EXPECT_TRUE(u.Set("a\nb\r\nc"));
  // The LF gains a CR and the CR LF stays one pair: 7 bytes.
  EXPECT_EQ(std::string(memo, 7), "a\r\nb\r\nc");
  EXPECT_EQ(u.Get(), "a\nb\nc");
  EXPECT_FALSE(u.Set("123456\n12345"));  // 13 bytes once the CR is added
  EXPECT_EQ(u.Get(), "a\nb\nc");
}

TEST(UseTest, CustomBindingCarriesOtherTypes) {
  std::string stored = "7";
  Use u = Use::Custom([&] { return stored; },
                      [&](std::string_view v) {
                        if (v.size() > 2) return false;
                        stored = std::string(v);
                        return true;
                      });
  EXPECT_EQ(u.Get(), "7");
  EXPECT_TRUE(u.Set("10"));
  // The setter's own rule refuses three characters, so stored keeps "10".
  EXPECT_FALSE(u.Set("100"));
  EXPECT_EQ(stored, "10");
}

}  // namespace
}  // namespace windows

#include "platform/runtime/text.h"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

TEST(TextTest, AssignmentCutsAtCharacterBoundaryAndPads) {
  struct Case {
    std::string source;
    std::string expected;  // all 5 bytes
  };
  const Case cases[] = {
      {"", "     "},
      {"ab", "ab   "},
      {"abcde", "abcde"},
      {"abcdefg", "abcde"},
      // "ä" is C3 A4: at bytes 4-5 it would be split, so it goes whole.
      {"abcd\xC3\xA4", "abcd "},
      {"abc\xC3\xA4z", "abc\xC3\xA4"},
      // A three-byte character (euro sign) across the cut.
      {"abc\xE2\x82\xAC", "abc  "},
  };
  for (const Case& c : cases) {
    Text<5> t = c.source;
    EXPECT_EQ(t.view(), c.expected) << c.source;
  }
}

TEST(TextTest, ComparisonCountsShorterAsBlankPadded) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "abc   ", 0}, {"abc", "abd", -1},
      {"abc", "ab", 1},     {"ab", "ab\x01", 1},  // a blank sorts after a control byte
      {"", "   ", 0},       {"Z", "a", -1},       // byte order, case counts
  };
  for (const Case& c : cases) {
    const int got = CompareText(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
  Text<10> ten = "abc";
  Text<4> four = "abc";
  EXPECT_TRUE(ten == four);
  EXPECT_TRUE(ten == "abc");
  EXPECT_TRUE(ten < "abd");
  EXPECT_TRUE(four > Text<2>("ab"));
}

TEST(TextTest, ClipDropsOnlyTrailingBlanks) {
  for (std::size_t blanks = 0; blanks <= 20; ++blanks) {
    for (const std::string kept : {"", "x", "x \t", "abcdefghijkl"}) {
      EXPECT_EQ(Clip(kept + std::string(blanks, ' ')), kept) << blanks;
      EXPECT_EQ(Clip(std::string(blanks, ' ') + "y" + kept), std::string(blanks, ' ') + "y" + kept);
    }
  }
  Text<8> t = "  a b";
  EXPECT_EQ(t.clip(), "  a b");
  EXPECT_EQ(Text<3>().clip(), "");
  EXPECT_EQ(Clip("x \t "), "x \t");
  // Blocks of sixteen and words of eight: a last kept byte at every place
  // of texts up to three blocks long, with kept bytes before it or not.
  for (std::size_t length = 0; length <= 48; ++length) {
    for (std::size_t last = 0; last < length; ++last) {
      std::string padded(length, ' ');
      padded[last] = 'z';
      EXPECT_EQ(Clip(padded), padded.substr(0, last + 1)) << length << " " << last;
      padded.replace(0, last, std::string(last, '\xC3'));
      EXPECT_EQ(Clip(padded), padded.substr(0, last + 1)) << length << " " << last;
    }
    EXPECT_EQ(Clip(std::string(length, ' ')), "") << length;
  }
}

TEST(TextTest, UpperAndLowerFoldLatin1LettersInPlace) {
  Text<12> t = "straße \xC3\xA4\xC3\x97";
  EXPECT_EQ(t.upper().view(), "STRAßE \xC3\x84\xC3\x97");
  EXPECT_EQ(Text<4>("AbC").lower().view(), "abc ");
  EXPECT_EQ(CompareTextNoCase("\xC3\xA4x", "\xC3\x84X"), 0);
}

TEST(TextTest, FieldInsideRecordBufferWorksTheSame) {
  char record[10];
  std::fill(std::begin(record), std::end(record), '#');
  AssignText(std::span<char>(record + 2, 4), "hello");
  EXPECT_EQ(std::string(record, 10), "##hell####");
  UpperText(std::span<char>(record + 2, 4));
  EXPECT_EQ(std::string(record, 10), "##HELL####");
  // Assigning a field from a part of itself.
  AssignText(std::span<char>(record + 2, 4), std::string_view(record + 3, 3));
  EXPECT_EQ(std::string(record, 10), "##ELL ####");
}

TEST(TextTest, CTextHoldsOneByteLessAndEndsWithNul) {
  CText<6> c = "abcdefgh";
  EXPECT_EQ(c.view(), "abcde");
  EXPECT_EQ(c.c_str()[5], '\0');
  c = "ab\xC3\xA4\xC3\xA4";  // 6 bytes; the second "ä" would be split
  EXPECT_EQ(c.view(), "ab\xC3\xA4");
  c = "ab  ";
  EXPECT_EQ(c.clip(), "ab");
  EXPECT_TRUE(c == "ab");
  CText<80> viewer = "readme.txt";
  EXPECT_STREQ(viewer.c_str(), "readme.txt");
}

}  // namespace
}  // namespace runtime

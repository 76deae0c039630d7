/*
 * Tests of the value forms and of the case folding; most are tables of input text and expected
 * result.
 */
#include "launcher/config/value_forms.h"

#include <gtest/gtest.h>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

TEST(ValueForms, ProfileIntegerTakesLeadingDigits) {
  struct Case {
    const char* text;
    // The result profileInt16 should give with default 7, so a 7 marks text that did not parse.
    int expected;  // with default 7
  } cases[] = {
      {"12", 12},   {" 12abc", 12}, {"-5", -5},    {"+3", 3},
      {"", 7},      {"abc", 7},     {"- 5", 7},    {"32767", 32767},
      {"32768", 0}, {"99999", 0},   {"-32769", 0}, {"99999999999999", 7},
  };
  // "32768" and "-32769" lie within 32 bits but outside 16, so they give 0; "99999999999999"
  // passes 2^32, fails to parse and gives the default 7.
  for (const Case& c : cases) {
    EXPECT_EQ(profileInt16(QString::fromUtf8(c.text), 7), c.expected) << c.text;
  }
}

TEST(ValueForms, GeneralNumericConversion) {
  EXPECT_EQ(numericValue("&HFF"), 255.0);
  EXPECT_EQ(numericValue("&hff"), 255.0);
  EXPECT_EQ(numericValue(" 12 "), 12.0);
  EXPECT_EQ(numericValue("5.6"), 5.6);
  EXPECT_EQ(numericValue("&H"), std::nullopt);
  // Nine hexadecimal digits exceed the 8-digit limit.
  EXPECT_EQ(numericValue("&H123456789"), std::nullopt);
  // Unlike the profile integer, the general conversion rejects trailing text instead of taking the
  // leading digits.
  EXPECT_EQ(numericValue("12abc"), std::nullopt);
  EXPECT_EQ(numericValue("0x10"), std::nullopt);
  EXPECT_EQ(numericValue("inf"), std::nullopt);
  EXPECT_EQ(numericValue(""), std::nullopt);
}

TEST(ValueForms, RoundedInt16) {
  EXPECT_EQ(roundedInt16("5.6"), 6);
  EXPECT_EQ(roundedInt16("-5.6"), -6);
  EXPECT_EQ(roundedInt16("32767"), 32767);
  EXPECT_EQ(roundedInt16("99999"), std::nullopt);
  EXPECT_EQ(roundedInt16("abc"), std::nullopt);
}

TEST(ValueForms, YesNoWords) {
  struct Case {
    const char* text;
    bool def;
    bool expected;
  } cases[] = {
      {"on", false, true},  {"TRUE", false, true},  {"Yes", false, true}, {"no", true, false},
      {"Off", true, false}, {"false", true, false}, {"1", true, true},    {"1", false, false},
      {"", true, true},     {" yes", false, false},
  };
  // "1" is not a yes/no word and gives the default either way; " yes" is not trimmed, so it also
  // gives the default.
  for (const Case& c : cases) EXPECT_EQ(readYesNo(c.text, c.def), c.expected) << c.text;
  EXPECT_EQ(formatYesNo(true), "Yes");
  EXPECT_EQ(formatYesNo(false), "No");
}

TEST(ValueForms, ColoursKeepTheirStoredBits) {
  EXPECT_EQ(readColour("&HC0C0C0", 1), 0xC0C0C0u);
  EXPECT_EQ(readColour("12632256", 1), 0xC0C0C0u);
  EXPECT_EQ(readColour("grey", 0x8000000Fu), 0x8000000Fu);
  EXPECT_EQ(readColour("&H8000000F", 0), 0x8000000Fu);
  // -2147483633 plus 2^32 is 0x8000000F, so the signed decimal form of a system colour reads as
  // the same colour.
  EXPECT_EQ(readColour("-2147483633", 0), 0x8000000Fu);  // the same bits as a signed long
  EXPECT_TRUE(isSystemColour(0x8000000Fu));
  EXPECT_FALSE(isSystemColour(0xFFu));
  EXPECT_EQ(formatColour(12632256), "&HC0C0C0");
  EXPECT_EQ(formatColour(0xFF), "&HFF");
  EXPECT_EQ(formatColour(0x8000000Fu), "&H8000000F");
  // Zero is written as a single digit.
  EXPECT_EQ(formatColour(0), "&H0");
}

TEST(TextFold, FoldsAsciiAndLatinLettersOnly) {
  EXPECT_TRUE(sameText(u"Options", u"OPTIONS"));
  EXPECT_TRUE(sameText(u"àéÞ", u"ÀÉþ"));
  // × and ÷ sit 0x20 apart but are signs, not letters, so they stay distinct.
  EXPECT_FALSE(sameText(u"×", u"÷"));  // signs, not letters
  EXPECT_FALSE(sameText(u"Options", u"Option"));
  // The comparison agrees with the folded copies for every character of
  // the first Unicode blocks and its case partner.
  for (char16_t c = 1; c < 0x250; ++c) {
    // Each character is compared with itself and with its neighbours 0x20 below and above, the
    // distance between the ASCII and Latin-1 case partners. This checks that sameText's
    // per-character folding matches foldedText's conversion.
    for (char16_t d : {static_cast<char16_t>(c - 0x20), c, static_cast<char16_t>(c + 0x20)}) {
      const QString x(QChar{c}), y(QChar{d});
      EXPECT_EQ(sameText(x, y), foldedText(x) == foldedText(y)) << int(c) << " " << int(d);
    }
  }
  EXPECT_TRUE(startsWithText(u"button_7", u"Button_"));
  // A text shorter than the prefix never matches.
  EXPECT_FALSE(startsWithText(u"Butto", u"Button_"));
}

}  // namespace
}  // namespace pegrl32

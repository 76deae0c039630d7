#include "os/chartable.h"

#include <gtest/gtest.h>

#include <string>

namespace os {
namespace {

struct FoldCase {
  const char* text;
  const char* upper;
  const char* lower;
};

// Folding: ASCII letters and the Latin-1 letters inside their UTF-8 pairs;
// the multiplication and division signs, sharp s and every other byte stay.
const FoldCase kFoldCases[] = {
    {"Register 12!", "REGISTER 12!", "register 12!"},
    {"\xC3\x80", "\xC3\x80", "\xC3\xA0"},                          // À
    {"\xC3\xA0", "\xC3\x80", "\xC3\xA0"},                          // à
    {"\xC3\x9E\xC3\xBE", "\xC3\x9E\xC3\x9E", "\xC3\xBE\xC3\xBE"},  // Þ þ
    {"\xC3\x97", "\xC3\x97", "\xC3\x97"},                          // × unchanged
    {"\xC3\xB7", "\xC3\xB7", "\xC3\xB7"},                          // ÷ unchanged
    {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},                          // ß unchanged
    {"\xC3\xBF", "\xC3\xBF", "\xC3\xBF"},                          // ÿ has no pair here
    {"\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC"},              // € as it stands
    // A continuation byte in A0..BE that follows no C3 is not a letter.
    {"\xC5\xA0\xE2\xA0\xA0", "\xC5\xA0\xE2\xA0\xA0", "\xC5\xA0\xE2\xA0\xA0"},
    {"caf\xC3\xA9 Cr\xC3\x88ME", "CAF\xC3\x89 CR\xC3\x88ME", "caf\xC3\xA9 cr\xC3\xa8me"},
};

TEST(CharTableTest, FoldsAndKeepsLengths) {
  for (const FoldCase& c : kFoldCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Upper(c.text), c.upper);
    EXPECT_EQ(Lower(c.text), c.lower);
    EXPECT_EQ(Upper(c.text).size(), std::string(c.text).size());
    std::string in_place = c.text;
    UpperInPlace(in_place.data(), in_place.size());
    EXPECT_EQ(in_place, c.upper);
  }
}

TEST(CharTableTest, EveryByteOutsideTheLettersStays) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    if (!letter) {
      EXPECT_EQ(Upper(one), one) << b;
      EXPECT_EQ(Lower(one), one) << b;
    }
  }
}

TEST(CharTableTest, CollatingTableIsIdentity) {
  for (int b = 0; b < 256; ++b) EXPECT_EQ(CollateByte(static_cast<std::uint8_t>(b)), b);
}

struct CompareCase {
  const char* a;
  const char* b;
  int sign;    // of CompareBlankPadded
  int nocase;  // sign of CompareBlankPaddedNoCase
};

int Sign(int v) { return (v > 0) - (v < 0); }

const CompareCase kCompareCases[] = {
    {"REGISTER", "REGISTER  ", 0, 0},
    {"REGISTER", "register", -1, 0},
    {"", "   ", 0, 0},
    {"abc", "abd", -1, -1},
    {"ab", "ab\x01", 1, 1},          // the blank pad is above a control byte
    {"ab", "ab!", -1, -1},           // and below "!"
    {"\xC3\xA9", "\xC3\x89", 1, 0},  // é / É
    {"\xC3\x9F", "SS", 1, 1},        // ß is not folded to anything
    {"\xC3\xB7", "\xC3\x97", 1, 1},  // ÷ is not the lower case of ×
};

TEST(CharTableTest, ComparesAsIfPaddedWithBlanks) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Sign(CompareBlankPadded(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(CompareBlankPadded(c.b, c.a)), -c.sign);
    EXPECT_EQ(Sign(CompareBlankPaddedNoCase(c.a, c.b)), c.nocase);
  }
}

// The folds and comparisons pass eight bytes at a time where they can (and
// equal texts' blank tails a word at a time); a byte-by-byte model of the
// rules must agree at every length and at every place of a letter, a
// Latin-1 pair (split across eight-byte words too), a difference, and a
// difference after blanks past the shorter text.
std::uint8_t ModelFold(bool upper, std::uint8_t prev, std::uint8_t b) {
  if (upper && b >= 'a' && b <= 'z') return b - 0x20;
  if (!upper && b >= 'A' && b <= 'Z') return b + 0x20;
  if (prev == 0xC3 && upper && b >= 0xA0 && b <= 0xBE && b != 0xB7) return b - 0x20;
  if (prev == 0xC3 && !upper && b >= 0x80 && b <= 0x9E && b != 0x97) return b + 0x20;
  return b;
}

std::string ModelFoldText(bool upper, std::string text) {
  std::uint8_t prev = 0;
  for (char& c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    c = static_cast<char>(ModelFold(upper, prev, b));
    prev = b;
  }
  return text;
}

int ModelCompare(bool no_case, std::string_view a, std::string_view b) {
  std::uint8_t pa = 0, pb = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::uint8_t ra = i < a.size() ? static_cast<std::uint8_t>(a[i]) : ' ';
    const std::uint8_t rb = i < b.size() ? static_cast<std::uint8_t>(b[i]) : ' ';
    const std::uint8_t ca = no_case ? ModelFold(true, pa, ra) : ra;
    const std::uint8_t cb = no_case ? ModelFold(true, pb, rb) : rb;
    if (ca != cb) return ca < cb ? -1 : 1;
    pa = ra;
    pb = rb;
  }
  return 0;
}

TEST(CharTableTest, WordAtATimeAgreesWithByteByByte) {
  const std::string pieces[] = {"a",        "Z",        "@",        "[",        "`",
                                "{",        " ",        "\x7F",     "\xC3\x80", "\xC3\xA0",
                                "\xC3\x97", "\xC3\xB7", "\xC3\x9E", "\xC3\xBE", "\xE2\x82\xAC",
                                "\x85",     "\xA5"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const std::string& piece : pieces) {
        std::string text(length, 'm');
        for (std::size_t i = 0; i < length; i += 3) text[i] = 'Q';
        text.replace(at, std::min(piece.size(), length - at), piece.substr(0, length - at));
        SCOPED_TRACE(text + " @" + std::to_string(at));
        EXPECT_EQ(Upper(text), ModelFoldText(true, text));
        EXPECT_EQ(Lower(text), ModelFoldText(false, text));
        for (const std::string& other :
             {ModelFoldText(true, text), ModelFoldText(false, text), std::string(length, 'm'),
              text + "  ", text.substr(0, at), std::string(text).append(1, '\x01'),
              text.substr(0, at + 1) + ModelFoldText(true, text).substr(at + 1),
              text.substr(0, at + 1) + ModelFoldText(false, text).substr(at + 1),
              // Equal up to blanks, then a byte above, below or after a lead.
              text + std::string(9, ' ') + "x", text + std::string(16, ' ') + "\x01",
              text + std::string(3, ' ') + "\xA9", text.substr(0, at) + std::string(20, ' ')}) {
          EXPECT_EQ(Sign(CompareBlankPadded(text, other)), ModelCompare(false, text, other))
              << other;
          EXPECT_EQ(Sign(CompareBlankPadded(other, text)), ModelCompare(false, other, text))
              << other;
          EXPECT_EQ(Sign(CompareBlankPaddedNoCase(text, other)), ModelCompare(true, text, other))
              << other;
          EXPECT_EQ(Sign(CompareBlankPaddedNoCase(other, text)), ModelCompare(true, other, text))
              << other;
        }
      }
    }
  }
}

TEST(CharTableTest, BytesCompareUnsigned) { EXPECT_GT(CompareBlankPadded("\xC3\x80", "z"), 0); }

struct CutCase {
  const char* text;
  std::size_t max;
  const char* expected;
};

const CutCase kCutCases[] = {
    {"abc", 5, "abc"},
    {"abc", 2, "ab"},
    {"a\xC3\xA9", 2, "a"},  // inside a 2-byte sequence
    {"a\xC3\xA9", 3, "a\xC3\xA9"},
    {"a\xE2\x82\xAC", 2, "a"},  // inside a 3-byte sequence
    {"a\xE2\x82\xAC", 3, "a"},
    {"a\xE2\x82\xAC"
     "b",
     4, "a\xE2\x82\xAC"},
    {"\xF0\x9F\x98\x80x", 3, ""},           // inside a 4-byte sequence
    {"a\x82\x82\x82\x82", 3, "a\x82\x82"},  // stray continuation bytes
    {"abc", 0, ""},
};

TEST(CharTableTest, CutNeverSplitsASequence) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.max));
    EXPECT_EQ(CutUtf8(c.text, c.max), c.expected);
  }
}

TEST(CharTableTest, AssignPadsWithBlanksAndCutsWhole) {
  char field[5];
  AssignBlankPadded(field, sizeof field, "ab");
  EXPECT_EQ(std::string(field, sizeof field), "ab   ");
  AssignBlankPadded(field, sizeof field, "abcd\xC3\xA9");  // é would cross the end
  EXPECT_EQ(std::string(field, sizeof field), "abcd ");
  AssignBlankPadded(field, sizeof field,
                    "ab\xE2\x82\xAC"
                    "c");  // € fits exactly
  EXPECT_EQ(std::string(field, sizeof field), "ab\xE2\x82\xAC");
  AssignBlankPadded(field, sizeof field, "");
  EXPECT_EQ(std::string(field, sizeof field), "     ");
}

}  // namespace
}  // namespace os

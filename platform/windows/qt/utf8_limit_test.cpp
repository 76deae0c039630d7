// The byte limit of entries: what an insertion keeps of itself when the
// field is nearly full, and that a cut never splits a character.

#include "platform/windows/qt/utf8_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace windows::qt {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(Utf8LimitTest, AnInsertionKeepsWhatFits) {
  const struct {
    const char* name;
    const char* before;
    const char* edited;
    int cursor;  // behind the insertion in `edited`
    std::size_t max;
    const char* text;  // "!" for nullopt
    int fitted_cursor;
  } cases[] = {
      {"fits whole", "ab", "abcd", 4, 6, "abcd", 4},
      {"a paste into an empty field", "", "0123456789", 10, 4, "0123", 4},
      {"a paste at the end", "ab", "abXYZW", 6, 4, "abXY", 4},
      {"a paste in the middle", "ab", "aXYZWb", 5, 4, "aXYb", 3},
      {"a paste over a selection", "abcd", "aXYZWd", 5, 4, "aXYd", 3},
      {"a repeated letter", "aa", "aaaaa", 5, 3, "aaa", 3},
      {"never half a character", "a", "a\xc3\xa9\xc3\xa9", 3, 4, "a\xc3\xa9", 2},
      {"never half a surrogate pair", "", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 4, 6,
       "\xf0\x9f\x98\x80", 2},
      {"a typed letter into a full field", "abcd", "abXcd", 3, 4, "abcd", 2},
      {"no insertion at the cursor", "abcd", "xbcde", 1, 4, "!", 0},
      {"the text before is too long", "abcdef", "abcdefg", 7, 4, "!", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<FittedEdit> fitted =
        FitInsertion(U(c.before), U(c.edited), c.cursor, c.max);
    if (std::string(c.text) == "!") {
      EXPECT_FALSE(fitted.has_value());
      continue;
    }
    ASSERT_TRUE(fitted.has_value());
    EXPECT_EQ(fitted->text, U(c.text));
    EXPECT_EQ(fitted->cursor, c.fitted_cursor);
  }
}

}  // namespace
}  // namespace windows::qt

/*
 * Tests reading the Icon value into file, index and tip, the round trip through formatIconValue,
 * and that the UTF-8 writer gives the text form's exact bytes.
 */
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
  // A non-number index still lets the tip after it be read, as the "x.ico,abc,tip" case shows.
  for (const Case& c : cases) EXPECT_EQ(parseIconValue(c.value), c.expected) << c.value;
}

TEST(IconValue, WritesWhatItReads) {
  const IconValue icon{"a.ico", 4, "Save, then exit"};
  EXPECT_EQ(formatIconValue(icon), "a.ico,4,Save, then exit");
  // Formatting always writes both commas, so a tip holding commas survives the round trip.
  EXPECT_EQ(parseIconValue(formatIconValue(icon)), icon);
}

TEST(IconValue, Utf8FormIsTheTextFormsBytes) {
  const IconValue icons[] = {
      {"a.ico", 4, "Save, then exit"},
      {"", 0, ""},
      {"icons.dll", -12, QString::fromUtf8("Caf\u00e9 \U0001F600")},
      {QString::fromUtf8("/home/\u00fcber/x.ico"), 2147483647, "t"},
  };
  // The cases cover an empty value, a negative index, the largest int and non-ASCII text. The two
  // writers must give the same bytes for each.
  for (const IconValue& icon : icons) {
    const QByteArray text = formatIconValue(icon).toUtf8();
    EXPECT_EQ(iconValueUtf8(icon),
              std::string(text.constData(), static_cast<std::size_t>(text.size())))
        << text.constData();
  }
}

}  // namespace
}  // namespace pegrl32

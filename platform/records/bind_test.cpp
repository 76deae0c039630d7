/*
 * Tests name lookup that ignores case and goes innermost first, the binding of a file's fields and
 * memo by reference, and packed decimal decoding.
 */
#include "platform/records/bind.h"

#include <gtest/gtest.h>

#include "platform/records/records_fixture_for_test.h"

namespace records {
namespace {

// Gives the text of a lookup, or "<unbound>" when no scope binds the name.
std::string Bound(std::string_view name) {
  auto v = LookupBound(name);
  return v ? v->Read().AsText() : "<unbound>";
}

TEST(BindTest, NamesIgnoreCaseInnermostWinsAndEndedScopesUnbind) {
  runtime::Text<10> outer_value("outer");
  runtime::Text<10> inner_value("inner");
  std::int32_t number = 42;
  {
    BindScope outer;
    outer.Bind("BRW1::Sort2:Reset:CAT:Category", outer_value);
    outer.BindLong("Count", &number);
    // A Text<10> is bound with all ten bytes as a STRING, so its value reads back padded with
    // blanks.
    EXPECT_EQ(Bound("brw1::sort2:reset:cat:category"), "outer     ");
    {
      BindScope inner;
      inner.Bind("Brw1::Sort2:Reset:Cat:Category", inner_value);
      EXPECT_EQ(Bound("BRW1::SORT2:RESET:CAT:CATEGORY"), "inner     ");
      // Count is found in the outer scope, because the inner scope binds only the category.
      EXPECT_EQ(Bound("count"), "42");
    }
    EXPECT_EQ(Bound("BRW1::Sort2:Reset:CAT:Category"), "outer     ");
  }
  EXPECT_EQ(Bound("BRW1::Sort2:Reset:CAT:Category"), "<unbound>");
  EXPECT_EQ(Bound("Count"), "<unbound>");
}

TEST(BindTest, AFileIsBoundUnderItsFieldLabelsIntoThisThreadsBuffer) {
  BindScope scope;
  scope.BindFile(testing::Locations());
  scope.BindMemo("URL:SiteInfo", testing::Locations(), 0);
  // The fields are set after binding and still read back, because bound values point at the record
  // buffer.
  testing::SetField(testing::Locations(), "Category", "Music");
  testing::SetMemo(testing::Locations(), "notes");
  testing::SetRating(testing::Locations(), 7);
  EXPECT_EQ(Bound("URL:Category"), "Music     ");
  EXPECT_EQ(Bound("url:rating"), "7");
  EXPECT_EQ(Bound("URL:SITEINFO").substr(0, 6), "notes ");
  EXPECT_EQ(Bound("URL:Nothing"), "<unbound>");
}

TEST(BindTest, DecimalsDecodeSignAndPlaces) {
  // DECIMAL(5,1) and DECIMAL(5,2): the sign half byte, then five digits.
  const unsigned char minus_125[] = {0x10, 0x12, 0x50};
  const unsigned char plus_4_21[] = {0x00, 0x04, 0x21};
  // For minus_125, sign nibble 1 means negative. The digits 0,1,2,5,0 give 1250, and one place
  // makes that -125.
  EXPECT_DOUBLE_EQ(DecodeDecimal(reinterpret_cast<const char*>(minus_125), 3, 1), -125.0);
  EXPECT_DOUBLE_EQ(DecodeDecimal(reinterpret_cast<const char*>(plus_4_21), 3, 2), 4.21);
}

}  // namespace
}  // namespace records

/*
 * Tests Filter::Compile and Passes against one Locations record in this thread's buffer, plus
 * values bound by name in the fixture's scope. A case table checks folding, quoting, blank
 * padding, numeric comparison and AND over fixed values. An exhaustive test checks every relation
 * over every pair of sample texts against os folding and blank-padded comparison. Other tests
 * check that a compiled filter rereads the bound bytes, which texts are refused, and how a View
 * posts a bad filter.
 */
#include "platform/records/filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/op_codes.h"
#include "os/chartable.h"
#include "platform/records/bind.h"
#include "platform/records/error.h"
#include "platform/records/records_fixture_for_test.h"
#include "platform/records/view.h"
#include "platform/runtime/text.h"

namespace records {
namespace {

using testing::Field;
using testing::Locations;
using testing::SetField;
using testing::SetMemo;
using testing::SetRating;

// One record in memory (this thread's Locations buffer, never opened), its
// fields and memo bound as a procedure binds them, and a range value.
class FilterTest : public testing::RecordsTest {
 protected:
  // The base SetUp runs first, clearing posted errors and the string stack; the bindings follow so
  // that LookupBound, which every test compiles with, finds each name the filters use.
  void SetUp() override {
    RecordsTest::SetUp();
    scope_.BindFile(Locations());
    scope_.BindMemo("URL:SiteInfo", Locations(), 0);
    scope_.Bind("BRW1::Sort2:Reset:CAT:Category", range_);
    scope_.BindString("HIS:Type", type_, sizeof type_);
    scope_.BindLong("Count", &count_);
  }

  // A text that fails to compile fails the test with its reason and counts as not passing, so a
  // refusal cannot hide behind an expected false.
  bool Passes(std::string_view text) {
    std::string why;
    auto filter = Filter::Compile(text, LookupBound, &why);
    EXPECT_NE(filter, nullptr) << text << ": " << why;
    return filter != nullptr && filter->Passes();
  }

  BindScope scope_;
  runtime::Text<30> range_;
  char type_[10];
  std::int32_t count_ = 0;
};

struct Case {
  const char* category;  // URL:Category of the record
  const char* range;     // the bound range value
  const char* filter;
  bool passes;
};

// The range filter's shape: both the record's category and the bound range value are folded with
// UPPER before comparing.
constexpr const char* kRange = "UPPER(URL:Category) = UPPER(BRW1::Sort2:Reset:CAT:Category)";

TEST_F(FilterTest, CasesOverOneRecord) {
  // For example, "URL:Rating > 9" is 42 against 9 and passes as numbers, while as bytes '4' sorts
  // before '9' and it would fail.
  const Case cases[] = {
      {"News", "NEWS", kRange, true},
      {"news", "News", kRange, true},
      {"NeWs", "nEwS", kRange, true},
      {"News", "Newsletter", kRange, false},
      {"Sport", "News", kRange, false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", kRange, true},  // été / ÉTÉ
      {"\xC3\xA9t\xC3\xA9", "ETE", kRange, false},
      {"Export", "", "LOWER(URL:Category) = 'export'", true},
      {"Export", "", "LOWER(URL:Category) = 'Export'", false},
      {"News", "", "URL:Category = 'News' AND URL:Rating = 42", true},
      {"News", "", "URL:Category = 'News' AND URL:Rating <> 42", false},
      {"News", "", "(URL:Category = 'Sport') AND URL:Rating = 42", false},
      {"News", "", "((URL:Category = 'News')) AND (URL:Rating >= 42 AND URL:Rating <= 42)", true},
      {"News", "", "URL:Rating > 9", true},  // numbers compare as numbers
      {"News", "", "URL:Rating < 100", true},
      {"News", "", "URL:Category < 'Sport'", true},
      {"News", "", "URL:Category > 'Sport'", false},
      {"O'Neil", "", "URL:Category = 'O''Neil'", true},
      {"O'Neil", "", "url:category = 'O''Neil  '", true},  // names and blanks
      {"News", "", "", true},                              // the empty filter
      {"News", "", "   ", true},
      {"News", "", "URL:SiteInfo = 'see also'", true},
      {"News", "", "Count = 7 AND Count > 6.5", true},
  };
  // Each case clears the record and sets every value again, so nothing carries over from the case
  // before; rating 42 and count 7 are the values the numeric cases test.
  for (const Case& c : cases) {
    ClearRecord(Locations());
    SetField(Locations(), "Category", c.category);
    SetRating(Locations(), 42);
    SetMemo(Locations(), "see also");
    range_ = c.range;
    count_ = 7;
    EXPECT_EQ(Passes(c.filter), c.passes) << c.filter << " over " << c.category;
  }
}

// Two texts both under UPPER (the range filter) or both as they stand are
// compared where they lie; every relation must still answer as if both
// were copied, folded and compared blank-padded, over values that fold,
// pad, end in a lead byte or sort around the letters.
TEST_F(FilterTest, TextsComparedInPlaceAnswerAsFoldedCopies) {
  const char* const values[] = {"News",
                                "NEWS",
                                "news ",
                                "",
                                "   ",
                                "_news",
                                "Newsletter",
                                "New",
                                "\xC3\xA9t\xC3\xA9",
                                "\xC3\x89T\xC3\x89",
                                "\xC3\x97",
                                "\xC3\xB7",
                                "\xC3\x9F",
                                "SS",
                                "ab\xC3",
                                "AB\xC3",
                                "ab\x01",
                                "z\xC3\xA0",
                                "123456789012345678901234567890"};
  // The number beside each relation is its position in the answers array of holds.
  const std::pair<const char*, int> relations[] = {{"=", 0}, {"<>", 1}, {"<", 2},
                                                   {">", 3}, {"<=", 4}, {">=", 5}};
  // Turns a three-way order into the truth of a relation. For example, order -1 with "<=" (index
  // 4) gives true, and with ">" (index 3) gives false.
  auto holds = [](int rel, int order) {
    const bool answers[] = {order == 0,  order != 0, (order < 0),
                            (order > 0), order <= 0, order >= 0};
    return answers[rel];
  };
  // Every ordered pair is tried in both directions, so each asymmetric relation is checked both
  // ways: 19 values give 361 pairs, each under 6 relations in 2 forms.
  for (const char* category : values) {
    for (const char* range : values) {
      ClearRecord(Locations());
      SetField(Locations(), "Category", category);
      range_ = range;
      // The expected answer comes from the field as read back, with its trailing blanks trimmed,
      // and the bound text. Both are folded by os::Upper for the UPPER form and compared
      // blank-padded.
      const std::string field = Field(Locations(), "Category");
      const std::string bound(range_.view());
      const int upper_order = os::CompareBlankPadded(os::Upper(field), os::Upper(bound));
      const int plain_order = os::CompareBlankPadded(field, bound);
      for (const auto& [rel, index] : relations) {
        SCOPED_TRACE(std::string(category) + " " + rel + " " + range);
        EXPECT_EQ(Passes(std::string("UPPER(URL:Category) ") + rel +
                         " UPPER(BRW1::Sort2:Reset:CAT:Category)"),
                  holds(index, upper_order));
        EXPECT_EQ(Passes(std::string("URL:Category ") + rel + " BRW1::Sort2:Reset:CAT:Category"),
                  holds(index, plain_order));
      }
    }
  }
}

// type_ is blank-padded to its 10 bytes. 'Export' matches only through padding, and 'export' fails
// because nothing folds case here.
TEST_F(FilterTest, TypeAgainstPaddedField) {
  os::AssignBlankPadded(type_, sizeof type_, "Export");
  EXPECT_TRUE(Passes("HIS:Type='Export'"));
  EXPECT_FALSE(Passes("HIS:Type='Import'"));
  EXPECT_FALSE(Passes("HIS:Type='export'"));
}

TEST_F(FilterTest, TheFilterReadsTheValuesEachTimeItRuns) {
  // Compiled once before any value is set; the answers below change only because range_ changes
  // after compiling.
  auto filter = Filter::Compile(kRange, LookupBound);
  ASSERT_NE(filter, nullptr);
  SetField(Locations(), "Category", "News");
  range_ = "news";
  EXPECT_TRUE(filter->Passes());
  range_ = "Sport";
  EXPECT_FALSE(filter->Passes());
}

TEST_F(FilterTest, RefusedTexts) {
  // Each text breaks one rule of the grammar. Examples are an operand with no relation, OR, a
  // doubled "=", a chained relation, a double-quoted text and an unknown name.
  const char* refused[] = {
      "URL:Category = ",
      "URL:Category = 'News",
      "URL:Category",
      "= 'x'",
      "URL:Category = 'a' AND",
      "(URL:Category = 'a'",
      "UPPER(URL:Category = 'a'",
      "URL:Category = 'a' OR URL:Category = 'b'",
      "URL:Category == 'a'",
      "URL:Nothing = 'a'",
      "UPPER(URL:Category = 'a') = 'b'",
      "URL:Category = 'a' 'b'",
      "'a' = 'b' = 'c'",
      "URL:Category = \"a\"",
  };
  for (const char* text : refused) {
    std::string why;
    EXPECT_EQ(Filter::Compile(text, LookupBound, &why), nullptr) << text;
    // A refusal must also say why, so the why string is checked as well as the null result.
    EXPECT_FALSE(why.empty()) << text;
  }
}

// Setting a bad filter on a view posts the layer's own code and text at
// once, never half-way through a read; the view then passes no record.
TEST_F(FilterTest, BadTextsPostInvalidFilterWhenSet) {
  OpenLocations({{"a", "A", "News", ""}});
  View view({&Locations(), {1, 2, 3}, false});
  for (const char* text : {"URL:Category = 'News", "URL:Unknown = 'News'"}) {
    // The error is posted by SetFilter itself, against the Locations file block, before any read.
    view.SetFilter(text);
    EXPECT_EQ(di::ErrorCode(), di::ErrInvalidFilterExpression) << text;
    EXPECT_EQ(di::ErrorMessage(), "Invalid Filter Expression");
    EXPECT_EQ(di::ErrorFile(), &ThisThreadFiles().For(Locations()).block());
  }
  FileSet(Locations());
  view.Open(0x22);
  EXPECT_EQ(di::ErrorCode(), 0);
  // The file holds a News record, yet after a refused filter Next reports no record, so nothing
  // passes.
  view.Next();
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);

  // Setting a valid filter through the property clears the refused state, and the same record is
  // then read.
  view.SetProperty(di::PropFilter, "URL:Category = 'News'");
  EXPECT_EQ(di::ErrorCode(), 0);
  view.Next();
  EXPECT_EQ(di::ErrorCode(), 0);
}

}  // namespace
}  // namespace records

/*
 * Exercises Picture from end to end. It checks which tokens Read accepts, and how numbers align or
 * overflow into "#". It checks that FormatInto over reused storage equals Format, and what number
 * parsing refuses. It also checks that text is cut at a character boundary and that each date and
 * time that Format writes parses back to a value with the same format.
 */
#include "platform/runtime/picture.h"

#include <gtest/gtest.h>

#include "platform/runtime/date_time.h"

namespace runtime {
namespace {

Picture P(std::string_view token) {
  std::optional<Picture> p = Picture::Read(token);
  EXPECT_TRUE(p) << token;
  // Falls back to @s1 so a failed read is reported by the EXPECT and the test goes on with a valid
  // picture.
  return p.value_or(*Picture::Read("@s1"));
}

TEST(PictureTest, ReadsEveryPictureInUseAndRefusesOthers) {
  // Case and the "@" mean nothing.
  EXPECT_EQ(P("N3"), P("@n3"));
  EXPECT_EQ(P("S60"), P("@s60"));
  EXPECT_EQ(P("d3"), P("@D3"));
  EXPECT_EQ(P("t3").token(), "@T3");
  for (const char* used : {"@S255", "@S100", "@s30", "@s10", "@S15", "@S60", "@s20", "s80", "@N2",
                           "@n2", "@n3", "@n4", "@n5", "@d4", "d3", "t3"}) {
    EXPECT_TRUE(Picture::Read(used)) << used;
  }
  // The refused tokens cover an empty token or a bare letter, widths of 0 or above 20, unknown
  // date and time forms, unknown letters, signs or punctuation in the width, and a blank after the
  // letter.
  for (const char* other : {"", "@", "@S", "@S0", "@N0", "@N21", "@d1", "@d17", "@t1", "@P<<#p",
                            "@E12", "@N-5", "@N$10.2", "@N3.", "@x3", "S 5"}) {
    EXPECT_FALSE(Picture::Read(other)) << other;
  }
}

TEST(PictureTest, NumbersRightAlignedOrHashes) {
  struct Case {
    const char* picture;
    std::int64_t value;
    const char* text;
  };
  // -5 fits in two positions, but -10 needs three, so it shows as "##".
  const Case cases[] = {
      {"@n3", 5, "  5"}, {"@n3", 100, "100"}, {"@n3", 1000, "###"},  {"@N2", 0, " 0"},
      {"@N2", -5, "-5"}, {"@N2", -10, "##"},  {"@n5", 123, "  123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P(c.picture).Format(c.value), c.text) << c.picture << " " << c.value;
  }
}

// A number picture writes a text over a longer one as Format does, the
// number's own digits placed straight or its value read first.
TEST(PictureTest, NumberTextWrittenInPlaceIsItsFormat) {
  for (const char* picture : {"@N2", "@n3", "@n5", "@n20"}) {
    // Canonical numbers take FormatInto's direct path; the other texts must be read as a value
    // first. These include leading zeros, "-0", blanks, a plus sign and letters. They also include
    // a 19-digit value, past the direct path's length limit, and a 20-digit value, which overflows
    // an int64 and reads as 0.
    for (const char* text : {"0",
                             "7",
                             "42",
                             "-5",
                             "-10",
                             "100",
                             "99999",
                             "123456",
                             "-0",
                             "07",
                             "-07",
                             "",
                             " 7",
                             "7 ",
                             "+7",
                             "-",
                             "x",
                             "1x",
                             "123456789012345678",
                             "-123456789012345678",
                             "1234567890123456789",
                             "99999999999999999999"}) {
      SCOPED_TRACE(std::string(picture) + " \"" + text + "\"");
      // Starting from 30 'x' characters shows that FormatInto replaces all of out, with nothing
      // left over from the longer text.
      std::string out(30, 'x');
      P(picture).FormatInto(text, out);
      EXPECT_EQ(out, P(picture).Format(std::string_view(text)));
    }
  }
}

TEST(PictureTest, NumberParseRefusesWhatDoesNotFit) {
  struct Case {
    const char* picture;
    const char* text;
    std::optional<std::int64_t> value;
  };
  // Blanks around the number and leading zeros are allowed, and "" reads as 0. A plus sign,
  // letters, an inner blank or more characters than the width are refused.
  const Case cases[] = {
      {"@N2", "abc", std::nullopt},
      {"@N2", "123", std::nullopt},
      {"@N2", "1a", std::nullopt},
      {"@N2", "+5", std::nullopt},
      {"@N2", "1 2", std::nullopt},
      {"@N2", "-10", std::nullopt},
      {"@N2", " 7 ", 7},
      {"@N2", "99", 99},
      {"@N2", "", 0},
      {"@N2", "-5", -5},
      {"@n3", "  5", 5},
      {"@N2", "007", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P(c.picture).ParseNumber(c.text), c.value) << c.picture << " '" << c.text << "'";
  }
}

TEST(PictureTest, TextCutAtBoundary) {
  EXPECT_EQ(P("@s5").Format(std::string_view("abcdefg")), "abcde");
  EXPECT_EQ(P("@s5").Format(std::string_view("abcd\xC3\xA4")), "abcd");
  EXPECT_EQ(P("@s5").ParseText("abcd\xC3\xA4"), "abcd");
  EXPECT_EQ(P("@s3").Format(std::int64_t{12345}), "123");
  EXPECT_EQ(P("@n3").Format(std::string_view(" 42 ")), " 42");
}

TEST(PictureTest, DateAndTimeForms) {
  struct Case {
    const char* picture;
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {"@d3", 72687, "Jan 1, 2000"},
      {"@d4", 72687, "January 1, 2000"},
      {"@d3", 72746, "Feb 29, 2000"},
      {"@d4", 4, "January 1, 1801"},
      {"@d4", *DayNumber({2023, 9, 30}), "September 30, 2023"},
      {"@d3", 0, ""},
      {"@t3", 1, "12:00AM"},
      {"@t3", 8640000, "11:59PM"},
      {"@t3", *ClockValue({12, 5, 0, 0}), "12:05PM"},
      {"@t3", *ClockValue({9, 30, 15, 0}), "9:30AM"},
      {"@t3", 0, ""},
  };
  for (const Case& c : cases) {
    const Picture p = P(c.picture);
    // The 12:05PM case checks that hour 12 stays 12 in the afternoon, and 9:30:15 checks that
    // seconds are not shown.
    EXPECT_EQ(p.Format(c.value), c.text) << c.picture << " " << c.value;
    // What Format produces reads back to a value that formats the same.
    std::optional<std::int64_t> back = p.ParseNumber(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(p.Format(*back), c.text);
  }
  EXPECT_EQ(P("@d3").ParseNumber("jan 1 , 2000"), 72687);
  EXPECT_EQ(P("@t3").ParseNumber("12:00am"), 1);
  // A blank before PM is allowed, and the value read has 0 seconds.
  EXPECT_EQ(P("@t3").ParseNumber("11:59 pm"), *ClockValue({23, 59, 0, 0}));
}

TEST(PictureTest, DateAndTimeParseRefusesImpossibleOrForeignText) {
  struct Case {
    const char* picture;
    const char* text;
  };
  // Refused for an impossible day, a month name of the wrong length for the form, a missing comma,
  // a five-digit year, a numeric date, a date before day 1, an hour outside 1..12, minute 60, a
  // one-digit minute, and a missing or unknown AM/PM.
  const Case cases[] = {
      {"@d3", "Feb 30, 2000"}, {"@d3", "Feb 29, 1900"}, {"@d3", "January 1, 2000"},
      {"@d4", "Jan 1, 2000"},  {"@d3", "Jan 1 2000"},   {"@d3", "Jan 1, 20000"},
      {"@d3", "1/1/2000"},     {"@d3", "Dec 27, 1800"}, {"@t3", "13:00PM"},
      {"@t3", "0:10AM"},       {"@t3", "9:60AM"},       {"@t3", "9:5AM"},
      {"@t3", "9:30"},         {"@t3", "9:30XM"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(P(c.picture).ParseNumber(c.text)) << c.picture << " '" << c.text << "'";
  }
}

}  // namespace
}  // namespace runtime

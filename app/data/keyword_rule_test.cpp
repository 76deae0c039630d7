/*
 * Checks KeywordFor and SetKeyword against one table of locations, calling both for each row, so
 * the record path and the plain-string path must give the same keyword.
 */
#include "app/data/keyword_rule.h"

#include <gtest/gtest.h>

namespace sitlog {
namespace {

struct Case {
  const char* location;
  const char* keyword;
};

const Case kCases[] = {
    {"http://www.example.com/", "http"},
    {"https://a", "https"},
    {"ftp://ftp.example.org/pub", "ftp"},
    {"mailto:x@y", "mailto:"},
    {"MAILTO:x@y", "?"},  // case counts
    {"news:comp.x", "?"},
    {"www.example.com", "?"},
    {"see mailto:x@y", "mailto:"},  // anywhere in the location
    {"HTTP://A", "HTTP"},
    {"verylongsch://x", "verylongsc"},       // the first 10 bytes
    {"abcdefghi\xC3\xA9://x", "abcdefghi"},  // never inside a character
    {"://nothing-before", ""},
    {"a://b mailto:c", "a"},  // "://" comes first
    {"", "?"},
};

TEST(KeywordRuleTest, SchemeMailtoOrQuestionMark) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.location);
    LocationRecord record;
    record.Location = c.location;
    // The keyword is preset to "old", so each check also shows that SetKeyword overwrites it, even
    // when the new keyword is empty.
    record.Keyword = "old";
    SetKeyword(record);
    EXPECT_EQ(record.Keyword.str(), c.keyword);
    EXPECT_EQ(KeywordFor(c.location), c.keyword);
  }
}

}  // namespace
}  // namespace sitlog

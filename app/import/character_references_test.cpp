/*
 * Runs each row of a table through DecodeCharacterReferences and compares the exact bytes. The
 * rows cover named, decimal and hexadecimal references, the longest-name rule, malformed
 * references kept as written, and numbers out of range. They also check the attribute rule, which
 * keeps a legacy name before "=", a letter or a digit; the same input "&copy=2" decoded as text is
 * replaced.
 */
#include "app/import/character_references.h"

#include <gtest/gtest.h>

namespace sitlog {
namespace {

// One row: the input, the context it is decoded in, and the exact bytes expected back.
struct Case {
  std::string_view in;
  ReferenceContext context;
  std::string_view out;
};

constexpr ReferenceContext kText = ReferenceContext::kText;
constexpr ReferenceContext kAttr = ReferenceContext::kAttribute;

const Case kCases[] = {
    {"Tom &amp; Jerry", kText, "Tom & Jerry"},
    {"&lt;b&gt; &quot;q&quot; &#39;s&#x27;", kText, "<b> \"q\" 's'"},
    {"caf&eacute; caf&#233; caf&#xE9;", kText, "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9"},
    {"&amp;nbsp;", kText, "&nbsp;"},
    {"&copy; 2024", kText, "\xC2\xA9 2024"},
    {"&copy 2024", kText, "\xC2\xA9 2024"},  // a legacy name without ";"
    {"&notit;", kText, "\xC2\xACit;"},       // the longest name that stands
    {"&notin;", kText, "\xE2\x88\x89"},      // a longer name wins
    {"&zz; & &; &#; &#x;", kText, "&zz; & &; &#; &#x;"},
    {"&#128;&#x9D;&#0;&#xD800;&#1114112;", kText,
     "\xE2\x82\xAC\xC2\x9D\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"&#99999999999999999999;", kText, "\xEF\xBF\xBD"},
    {"&#65&#66;", kText, "AB"},
    {"&NotNestedGreaterGreater;", kText, "\xE2\xAA\xA2\xCC\xB8"},
    // In an attribute a legacy name before "=", a letter or a digit stays.
    {"?a=1&copy=2&section=3&notify=1&reg=4", kAttr, "?a=1&copy=2&section=3&notify=1&reg=4"},
    {"?a=1&amp;b=2&copy;", kAttr, "?a=1&b=2\xC2\xA9"},
    {"?x&not.y", kAttr, "?x\xC2\xAC.y"},
    {"&copy=2", kText, "\xC2\xA9=2"},
};

TEST(CharacterReferencesTest, DecodesAsABrowserDoes) {
  for (const Case& c : kCases) {
    // All rows share one test, so SCOPED_TRACE puts the failing row's input into the failure
    // message.
    SCOPED_TRACE(c.in);
    EXPECT_EQ(DecodeCharacterReferences(c.in, c.context), c.out);
  }
}

}  // namespace
}  // namespace sitlog

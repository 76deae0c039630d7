/*
 * Runs each case through the validity check and the conversion, and checks that every converted
 * text is itself valid UTF-8.
 */
#include "os/windows_1252.h"

#include <gtest/gtest.h>

namespace os {
namespace {

struct Case {
  const char* name;
  std::string_view in;
  bool valid;
  std::string_view out;
};

// In the cut sequence case the lone 0xC3 fails the check, so every byte is converted: 'a' stays as
// it is and 0xC3 becomes 0xC3 0x83.
const Case kCases[] = {
    {"ascii", "abc", true, "abc"},
    {"utf-8 stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true,
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"latin letter", "caf\xE9", false, "caf\xC3\xA9"},
    {"euro and quotes", "\x80 \x93x\x94", false, "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
    {"undefined byte is the C1 control", "\x81", false, "\xC2\x81"},
    {"cut sequence", "a\xC3", false, "a\xC3\x83"},
    {"overlong", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
    {"surrogate", "\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
};

TEST(Windows1252Test, ValidUtf8StaysAndOtherTextIsConverted) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.in), c.valid);
    EXPECT_EQ(Utf8FromWindows1252(c.in), c.out);
    EXPECT_TRUE(IsValidUtf8(Utf8FromWindows1252(c.in)));
  }
}

}  // namespace
}  // namespace os

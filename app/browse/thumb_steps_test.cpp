// The thumb's step values and the thumb of a record, as one table of cases.

#include "app/browse/thumb_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sitlog {
namespace {

struct StepCase {
  std::string name;
  std::function<void()> check;
};

class ThumbStepsTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ThumbStepsTest, Holds) { GetParam().check(); }

std::vector<StepCase> Cases() {
  return {
      {"ALPHA and BETA step from ALPH to BETA",
       [] {
         const TextStepValues s = MakeTextSteps("ALPHA", "BETA", 20);
         EXPECT_EQ(s.front(), "ALPH");
         EXPECT_EQ(s.back(), "BETA");
         EXPECT_EQ(s[1], "ALUU");  // ALPH + (BETA - ALPH) / 99 = ALPH + 148, in base 27
       }},
      {"a common prefix begins every step: CAT1 and CAT9",
       [] {
         const TextStepValues s = MakeTextSteps("CAT1", "CAT9", 10);
         for (const std::string& v : s) {
           EXPECT_EQ(v.substr(0, 3), "CAT") << v;
           EXPECT_EQ(v.size(), 7u) << v;
         }
         // The first four after the prefix are "1   ", all outside the
         // alphabet; the last "9ZZZ" (the short last value padded with Z).
         EXPECT_EQ(s.front(), "CATAAAA");
         EXPECT_EQ(s.back(), "CATAZZZ");
       }},
      {"a first value equal to the last varies only after the whole value",
       [] {
         const TextStepValues s = MakeTextSteps("NEWS", "NEWS", 10);
         EXPECT_EQ(s.front(), "NEWSAAAA");
         EXPECT_EQ(s.back(), "NEWSZZZZ");
       }},
      {"a value filling its field gives steps after the whole field",
       [] {
         const TextStepValues s = MakeTextSteps("ABCD", "ABCD", 4);
         // Nothing is left after the prefix: every step is the value itself.
         EXPECT_EQ(s.front(), "ABCDAAAA");
         EXPECT_EQ(s.back(), "ABCDAAAA");
       }},
      {"a short last value is padded with Z",
       [] {
         const TextStepValues s = MakeTextSteps("A", "B", 30);
         EXPECT_EQ(s.front(), "AAAA");  // "A   ": A then three digits 0
         EXPECT_EQ(s.back(), "BZZZ");
       }},
      {"bytes outside the alphabet read as digit 0, lower case as upper",
       [] {
         // "é" is two bytes, each digit 0; "b" reads as "B".
         const TextStepValues s = MakeTextSteps(
             "\xC3\xA9"
             "b",
             "zz", 10);
         EXPECT_EQ(s.front(), "AABA");
         EXPECT_EQ(s.back(), "ZZZZ");
         const TextStepValues d = MakeTextSteps("1", "9", 10);
         EXPECT_EQ(d.front(), "AAAA");
         EXPECT_EQ(d.back(), "AZZZ");
       }},
      {"a descending rating 9 to 0 steps down, halves away from zero",
       [] {
         const NumericStepValues s = MakeNumericSteps(9, 0);
         EXPECT_EQ(s.front(), 9);
         EXPECT_EQ(s.back(), 0);
         EXPECT_EQ(s[11], 8);  // 9 - 11 x 9/99
         for (std::size_t i = 1; i < s.size(); ++i) EXPECT_GE(s[i - 1], s[i]) << i;
         const NumericStepValues halves = MakeNumericSteps(0, -49.5);
         EXPECT_EQ(halves[1], -1);  // -0.5
         EXPECT_EQ(halves.back(), -50);
         EXPECT_EQ(MakeNumericSteps(0, 49.5)[1], 1);
       }},
      {"position 1 shows as 0, beyond 100 as 100",
       [] {
         const TextStepValues s = MakeTextSteps("ALPHA", "BETA", 20);
         EXPECT_EQ(TextThumb(s, "ALPH", false), 0);
         EXPECT_EQ(TextThumb(s, "ALPHA", false), 2);  // "ALPH" is below "ALPHA"
         EXPECT_EQ(TextThumb(s, "AAA", false), 0);
         EXPECT_EQ(TextThumb(s, "ZULU", false), 100);
         EXPECT_EQ(TextThumb(s, "BETA", false), 100);
         const int middle = TextThumb(s, "AZ", false);
         EXPECT_GT(middle, 1);
         EXPECT_LT(middle, 100);
         const NumericStepValues r = MakeNumericSteps(9, 0);
         EXPECT_EQ(NumericThumb(r, 9), 6);  // the last of the steps rounding to 9
         EXPECT_EQ(NumericThumb(r, 0), 100);
         EXPECT_EQ(NumericThumb(r, 10), 0);  // above every step
         EXPECT_EQ(NumericThumb(r, 7), 28);  // the last step still rounding to 7
       }},
      {"in a NoCase order _x comes before alpha and gets the lower thumb",
       [] {
         // "_" sorts before letters once folded to lower case, after them
         // when folded to upper.
         const TextStepValues s = MakeTextSteps("_Before All", "zeta", 30);
         const int underscore = TextThumb(s, "_x", true);
         const int alpha = TextThumb(s, "alpha", true);
         EXPECT_EQ(underscore, 0);
         EXPECT_LT(underscore, alpha);
         EXPECT_EQ(TextThumb(s, "ALPHA", true), alpha);
       }},
      {"a list's kept steps are the made steps, and their thumbs the same",
       [] {
         const std::vector<std::pair<std::string, std::string>> ends = {
             {"ALPHA", "BETA"},
             {"CAT1", "CAT9"},
             {"NEWS", "NEWS"},
             {"ABCD", "ABCD"},
             {"A", "B"},
             {"_Before All", "zeta"},
             {"\xC3\xA9"
              "b",
              "zz"},
             {"zeta", "alpha"},
             {"", ""},
             {"Caf\xC3\xA9 A", "Caf\xC3\xA9 Z"}};
         std::vector<std::string> keys = {
             "",   "    ", "A",    "ALPH",  "alpha",    "ALPHA",         "AZ", "BETA", "ZULU",
             "_x", "CAT5", "news", "NEWSA", "\xC3\xA9", "caf\xC3\xA9 m", "~"};
         // One list's steps, set again for every order: a thumb makes the
         // steps it needs, and a new Set forgets those of the old ends.
         for (bool no_case : {false, true}) {
           TextThumbSteps kept;
           for (const auto& [first, last] : ends) {
             for (std::size_t length : {4u, 10u, 30u}) {
               const TextStepValues made = MakeTextSteps(first, last, length);
               kept.Set(first, last, length, no_case);
               for (int pass = 0; pass < 2; ++pass) {
                 for (const std::string& key : keys) {
                   EXPECT_EQ(kept.Thumb(key, no_case), TextThumb(made, key, no_case))
                       << first << " " << last << " " << length << " " << key << " " << no_case;
                 }
                 std::reverse(keys.begin(), keys.end());
               }
               for (int n = 1; n <= kThumbSteps; ++n) {
                 EXPECT_EQ(kept.Step(n), made[static_cast<std::size_t>(n - 1)]) << first << n;
               }
             }
           }
         }
       }},
      {"a kept thumb of a key at, just below or just above each step is the made one",
       [] {
         // Keys that share the prefix and differ from a step only in its
         // letters or after them, where a thumb compares the letters as a
         // number and the rest of the key with the step's padding; ends
         // whose letters fall back (digit 0 and the alphabet's first letter
         // both write A); a folding lead byte in the prefix.
         const std::vector<std::pair<std::string, std::string>> ends = {
             {"3D printing", "Beta"},
             {"news 1", "news Z"},
             {"Caf\xC3\x89 a", "Caf\xC3\x89 zz"},
             {"A", "A"},
             {"abc", "abd"}};
         for (bool no_case : {false, true}) {
           TextThumbSteps kept;
           for (const auto& [first, last] : ends) {
             for (std::size_t length : {3u, 12u}) {
               const TextStepValues made = MakeTextSteps(first, last, length);
               kept.Set(first, last, length, no_case);
               std::vector<std::string> keys;
               for (std::string step : made) {
                 for (const char* after : {"", "\x01", " ", "  x", "a", "\xC3\xA9"}) {
                   keys.push_back(step + after);
                 }
                 keys.push_back(step.substr(0, step.size() - 1));
                 keys.push_back(step.substr(0, step.size() - 1) + "\x7F");
                 // A folding lead as the last letter, its second byte past them.
                 keys.push_back(step.substr(0, step.size() - 1) + "\xC3\x89");
                 for (char& c : step) c = static_cast<char>(std::tolower(c));
                 keys.push_back(step);
               }
               for (const std::string& key : keys) {
                 EXPECT_EQ(kept.Thumb(key, no_case), TextThumb(made, key, no_case))
                     << first << " " << last << " " << length << " [" << key << "] " << no_case;
               }
             }
           }
         }
       }},
      {"before its ends are read a list's steps are 100 empty texts",
       [] {
         const TextThumbSteps none;
         const TextStepValues empty{};
         EXPECT_EQ(none.Step(1), "");
         EXPECT_EQ(none.Step(50), "");
         for (const std::string key : {"", "   ", "A", "zz"}) {
           for (bool no_case : {false, true}) {
             EXPECT_EQ(none.Thumb(key, no_case), TextThumb(empty, key, no_case)) << key;
           }
         }
         EXPECT_EQ(none.Thumb("   ", false), 0);
         EXPECT_EQ(none.Thumb("A", false), 100);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbStepsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StepCase>& step) {
                           std::string n;
                           for (char c : step.param.name) {
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return n;
                         });

}  // namespace
}  // namespace sitlog

/*
 * Checks that ApplyEditsToText applies a list of section and key edits to profile text with the
 * same bytes that ProfileDocument gives when the text is parsed, edited one call at a time with
 * SetValue, DeleteKey and DeleteSection, and serialized. A table of fixed cases pins the expected
 * text for both paths: spacing kept on replace, duplicate and differently spelled sections, line
 * ends, and blank separators. A generated test builds 2000 small files and edit lists from a
 * seeded generator and requires the two paths to agree byte for byte.
 */
#include "os/profile_batch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "os/profile_document.h"

namespace os {
namespace {

using K = ProfileEdit::Kind;
using Edits = std::vector<ProfileEdit>;

// The edits through the document's own one-by-one edits.
std::string OneByOne(const std::string& bytes, const Edits& edits) {
  ProfileDocument doc = ProfileDocument::Parse(bytes);
  for (const ProfileEdit& e : edits) {
    switch (e.kind) {
      case K::kSetValue:
        doc.SetValue(e.section, e.key, e.value);
        break;
      case K::kDeleteKey:
        doc.DeleteKey(e.section, e.key);
        break;
      case K::kDeleteSection:
        doc.DeleteSection(e.section);
        break;
    }
  }
  return doc.Serialize();
}

// The edits through the batch, once in a buffer with no room to spare and
// once in one with room to grow in place: both give the same bytes, and a
// batch that reports no change has left them as they were.
std::string Batched(const std::string& bytes, const Edits& edits) {
  std::string tight = bytes;
  // shrink_to_fit is only a request, but where it is honoured any growth must reallocate, unlike
  // the roomy copy below.
  tight.shrink_to_fit();
  const bool changed = ApplyEditsToText(&tight, edits);
  // The check runs one way only: a false return must leave the input bytes, while a true return
  // with equal bytes passes.
  EXPECT_TRUE(changed || tight == bytes) << "a change went unreported";
  std::string roomy = bytes;
  // Spare capacity so the batch can grow in place; an empty file still gets 64 bytes.
  roomy.reserve(2 * bytes.size() + 64);
  ApplyEditsToText(&roomy, edits);
  EXPECT_EQ(roomy, tight) << "grown in place";
  return tight;
}

TEST(ProfileBatchTest, GivesWhatTheEditsGiveOneByOne) {
  struct Case {
    const char* name;
    std::string before;
    Edits edits;
    std::string after;
  } cases[] = {
      {"replace keeps spacing, add goes after the last entry",
       "[A]\n k = 1 \n; note\n\n[B]\n",
       {{K::kSetValue, "a", "K", "2"}, {K::kSetValue, "A", "new", "3"}},
       "[A]\n k = 2\nnew=3\n; note\n\n[B]\n"},
      {"only the first of two same-named sections is edited, both are deleted",
       "[S]\nk=1\n[T]\nt=1\n[s]\nk=2\n",
       {{K::kSetValue, "S", "k", "x"}, {K::kDeleteKey, "S", "t", ""}},
       "[S]\nk=x\n[T]\nt=1\n[s]\nk=2\n"},
      {"delete then set starts the section anew at the end",
       "[S]\nk=1\n; about T\n[T]\nt=1",
       {{K::kDeleteSection, "S", "", ""}, {K::kSetValue, "S", "k", "2"}},
       "; about T\n[T]\nt=1\n\n[S]\nk=2\n"},
      {"a section added then deleted leaves its separating blank line",
       "[T]\r\nt=1\r\n",
       {{K::kSetValue, "N", "k", "1"},
        {K::kDeleteSection, "n", "", ""},
        {K::kSetValue, "M", "k", "2"}},
       "[T]\r\nt=1\r\n\r\n[M]\r\nk=2\r\n"},
      {"new lines take the first line's end; a last line without one gets it",
       "[A]\r\nk=1",
       {{K::kSetValue, "A", "j", "2"}},
       "[A]\r\nk=1\r\nj=2\r\n"},
      {"deleting every key of duplicates only touches the first",
       "[A]\nk=1\nk=2\nj=3\n[A]\nk=4\n",
       {{K::kDeleteKey, "A", "K", ""}},
       "[A]\nj=3\n[A]\nk=4\n"},
      {"a run of edits on one section: added and deleted keys, another spelling",
       "[A]\nk=1\nj=2\n[B]\nk=3\n",
       {{K::kSetValue, "A", "new", "1"},
        {K::kSetValue, "A", "j", "5"},
        {K::kDeleteKey, "A", "k", ""},
        {K::kSetValue, "A", "j", "6"},
        {K::kSetValue, " a ", "NEW", "7"},
        {K::kSetValue, "A", "k", "8"},
        {K::kSetValue, "B", "k", "9"}},
       "[A]\nj=6\nnew=7\nk=8\n[B]\nk=9\n"},
      {"an emptied file gets its new section with no blank line before it",
       "[A]\nk=1\n",
       {{K::kDeleteSection, "A", "", ""}, {K::kSetValue, "B", "k", "1"}},
       "[B]\nk=1\n"},
  };
  // Each case goes through both paths, so the expected text fixes the document's own behaviour and
  // the batch's at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OneByOne(c.before, c.edits), c.after);
    EXPECT_EQ(Batched(c.before, c.edits), c.after);
  }
}

// Many small files of duplicated sections, comments, blank lines, mixed
// line ends and last lines without an end, each edited by a list that sets,
// deletes and re-adds: the batch must agree with the one-by-one edits on
// every byte.
TEST(ProfileBatchTest, AgreesWithOneByOneOnGeneratedFiles) {
  // Includes a header with an empty name, an entry with no "=", a key with an empty value, both
  // comment signs and a blank line.
  const std::vector<std::string> kLines = {"[A]",
                                           "[ a ]",
                                           "[B]",
                                           "[C]",
                                           "k=1",
                                           " K = 2",
                                           "x=3",
                                           "x",
                                           "; c",
                                           "",
                                           "# h",
                                           "[]",
                                           "k = a long value ",
                                           "y="};
  // " a " matches both "[A]" and "[ a ]" once blanks are dropped and case is ignored. No line ever
  // writes "[D]", so edits on D add or miss a section. "X" meets "x=3" and the bare "x" line.
  const std::vector<std::string> kSections = {"A", "b", "C", "D", " a "};
  const std::vector<std::string> kKeys = {"k", "X", "y"};
  const std::vector<std::string> kValues = {"", "22", "a long value", "a longer value than any"};
  // The fixed seed makes every run generate the same files, so a failing round reproduces from the
  // round number printed below.
  std::mt19937 random(20240611);
  auto pick = [&](const auto& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 2000; ++round) {
    // One file in four starts with a UTF-8 byte-order mark, which the document keeps apart from
    // its lines.
    std::string before = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    // From 0 to 11 lines, so empty files occur.
    const int lines = static_cast<int>(random() % 12);
    const bool crlf = random() % 3 == 0;
    for (int i = 0; i < lines; ++i) {
      before += pick(kLines);
      // Every line but the last gets an end; the last gets one half the time. The end is "\r\n"
      // when crlf is set, but one line in eight flips it, so with crlf set that line gets "\n".
      if (i + 1 < lines || random() % 2 == 0) before += crlf != (random() % 8 == 0) ? "\r\n" : "\n";
    }
    Edits edits;
    // From 0 to 7 edits; with none, the file must come back unchanged.
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
      const K kind = static_cast<K>(random() % 3);
      // Values shorter, as long as and longer than the file's.
      const std::string value = random() % 2 == 0 ? std::to_string(random() % 10) : pick(kValues);
      edits.push_back({kind, pick(kSections), pick(kKeys), value});
    }
    const std::string expected = OneByOne(before, edits);
    ASSERT_EQ(Batched(before, edits), expected) << "round " << round << " file:\n" << before;
  }
}

}  // namespace
}  // namespace os

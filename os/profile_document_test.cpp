/*
 * Tests for ProfileDocument and ProfileIndex. Each test parses bytes with ProfileDocument::Parse
 * and may run an edit through a function pointer. It then checks the bytes Serialize or
 * SerializeOver produce, or the answers of the reads. The last test uses the document as the
 * reference that ProfileIndex must match, read for read, over generated documents.
 */
#include "os/profile_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace os {
namespace {

using Lines = std::vector<std::string>;

// Shared by the round-trip, SerializeOver and read tests: CRLF line ends, spaces around a key and
// its value, comments starting with ';' and '#', a blank line, keys out of order, a value holding
// '=' and a line with no '=' at all.
const char kHandEdited[] =
    "; written by hand\r\n"
    "[Options]\r\n"
    "  Verbose = 2   \r\n"
    "; colours follow\r\n"
    "ButtonFaceColour=&HC0C0C0\r\n"
    "\r\n"
    "# the history\r\n"
    "[CommandHistory]\r\n"
    "05=b\r\n"
    "01=a=b\r\n"
    "x\r\n";

TEST(ProfileDocumentTest, ParseAndSerializeKeepEveryByte) {
  // The NUL case is built with an explicit length of 5, because a plain literal would end the
  // string at the \0. Other cases cover an empty input, a last line with no line end, a byte-order
  // mark and mixed line ends.
  const std::string cases[] = {"",
                               "a",
                               "a\n",
                               "\n\n",
                               kHandEdited,
                               "x\r\ny",
                               "\xEF\xBB\xBF[S]\nk=v",
                               std::string("k=\0v\n", 5),
                               "mixed\r\nends\n"};
  for (const std::string& bytes : cases) {
    // An untouched document must serialize to exactly the bytes it was parsed from.
    EXPECT_EQ(ProfileDocument::Parse(bytes).Serialize(), bytes);
  }
}

// Written over the bytes it was parsed from, a document gives the bytes
// Serialize gives, and says whether they changed: for edits that grow,
// shrink or keep the file's length, and that change its start, middle or
// end.
TEST(ProfileDocumentTest, SerializeOverGivesTheSerializedBytes) {
  // Captureless lambdas convert to the plain function pointer in `edit`.
  struct Case {
    const char* name;
    std::string before;
    void (*edit)(ProfileDocument*);
  } cases[] = {
      {"no edit", kHandEdited, [](ProfileDocument*) {}},
      {"same value", kHandEdited,
       [](ProfileDocument* d) { d->SetValue("Options", "Verbose", "2"); }},
      {"same length", kHandEdited,
       [](ProfileDocument* d) { d->SetValue("Options", "Verbose", "3"); }},
      {"shorter", kHandEdited, [](ProfileDocument* d) { d->DeleteSection("Options"); }},
      {"longer", kHandEdited,
       [](ProfileDocument* d) { d->SetValue("Options", "Verbose", std::string(5000, 'v')); }},
      {"at the end", kHandEdited,
       [](ProfileDocument* d) { d->SetValue("CommandHistory", "01", "c"); }},
      {"new section", "\xEF\xBB\xBF[S]\nk=v",
       [](ProfileDocument* d) { d->SetValue("T", "k", "1"); }},
      {"emptied", "[S]\nk=v\n", [](ProfileDocument* d) { d->DeleteSection("S"); }},
      {"from nothing", "", [](ProfileDocument* d) { d->SetValue("S", "k", "v"); }},
      {"nothing to remove", "", [](ProfileDocument* d) { d->DeleteSection("S"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileDocument doc = ProfileDocument::Parse(c.before);
    c.edit(&doc);
    const std::string expected = doc.Serialize();
    std::string bytes = c.before;
    // SerializeOver returns true only when the bytes differ from `before`. So "no edit" and "same
    // value", where setting Verbose to 2 again gives the same bytes, both expect false.
    EXPECT_EQ(doc.SerializeOver(&bytes), expected != c.before);
    EXPECT_EQ(bytes, expected);
  }
}

TEST(ProfileDocumentTest, ReadsIgnoreCaseAndSpacing) {
  const ProfileDocument doc = ProfileDocument::Parse(kHandEdited);
  EXPECT_EQ(doc.Value("options", "VERBOSE"), "2");
  // Spaces around the section name are ignored, as well as case.
  EXPECT_EQ(doc.Value(" Options ", "buttonfacecolour"), "&HC0C0C0");
  EXPECT_EQ(doc.Value("Options", "Missing"), std::nullopt);
  EXPECT_EQ(doc.Value("Nowhere", "Verbose"), std::nullopt);
  // The value is split from the key at the first '=' only, so "01=a=b" reads as "a=b".
  EXPECT_EQ(doc.Value("commandhistory", "01"), "a=b");
  // Section and key names come back spelled as in the file, in file order.
  EXPECT_EQ(doc.SectionNames(), (Lines{"Options", "CommandHistory"}));
  EXPECT_EQ(doc.KeyNames("OPTIONS"), (Lines{"Verbose", "ButtonFaceColour"}));
  // Line sections: file order, comments and blank lines left out.
  EXPECT_EQ(doc.SectionLines("CommandHistory"), (Lines{"05=b", "01=a=b", "x"}));
  // Spaces at the ends of a line are trimmed, but those inside it are kept, so "  Verbose = 2   "
  // becomes "Verbose = 2".
  EXPECT_EQ(doc.SectionLines("Options"), (Lines{"Verbose = 2", "ButtonFaceColour=&HC0C0C0"}));
}

TEST(ProfileDocumentTest, LatinLettersMatchWithoutRegardToCase) {
  const ProfileDocument doc = ProfileDocument::Parse("[\xC3\x89t\xC3\xA9]\nCl\xC3\xA9=1\n");
  // The two-byte UTF-8 forms of É and é match each other, as ASCII letters do.
  EXPECT_EQ(doc.Value("\xC3\xA9T\xC3\x89", "CL\xC3\x89"), "1");
}

// Every pair of these names matches exactly when their folded forms agree:
// ASCII and Latin letters in either case, the signs that have no pair,
// stray lead bytes, blanks around, and names that differ only in length.
TEST(ProfileDocumentTest, NamesMatchAsTheirFoldedFormsDo) {
  // Entries such as "\xC3" "a" are split into two literals because a hex escape takes in every hex
  // digit that follows it. Written as "\xC3a", the 'a' would become part of the escape.
  const std::vector<std::string> names = {
      "Left",
      "LEFT",
      "left ",
      "Icon",
      " Alt-Left",
      "ALT-LEFT",
      "Alt_Left",
      "[",
      "{",
      "@",
      "`",
      "\xC3\xA9t\xC3\xA9",
      "\xC3\x89T\xC3\x89",
      "\xC3\x89t\xC3\xA9",
      "\xC3\x97",
      "\xC3\xB7",
      "\xC3\x9F",
      "SS",
      "\xC3"
      "a",
      "\xC3"
      "A",
      "\xC3\xBF",
      "\xC3\x9E",
      "\xC3\xBE",
      "Ma\xC3\xAF",
      "MA\xC3\x8F",
      "",
      "\t",
  };
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      // Every ordered pair is tried, including each name with itself, so SameProfileName must
      // agree with the equality of the folded forms both ways round.
      EXPECT_EQ(SameProfileName(a, b), FoldedProfileName(a) == FoldedProfileName(b))
          << "'" << a << "' / '" << b << "'";
    }
  }
}

TEST(ProfileDocumentTest, FirstOccurrenceCounts) {
  // "[s]" folds to the same name as "[S]". Only the first section and the first "k" count, so "j",
  // which lives in the second section, is not found, and "s" is not listed.
  const ProfileDocument doc = ProfileDocument::Parse("[S]\nk=1\nk=2\n[s]\nk=3\nj=4\n");
  EXPECT_EQ(doc.Value("S", "k"), "1");
  EXPECT_EQ(doc.Value("S", "j"), std::nullopt);
  EXPECT_EQ(doc.SectionNames(), (Lines{"S"}));
  EXPECT_EQ(doc.KeyNames("S"), (Lines{"k"}));
}

// A single edit with the exact bytes it must produce. This checks both what changes and that every
// other byte stays.
struct EditCase {
  const char* name;
  const char* before;
  void (*edit)(ProfileDocument*);
  const char* after;
};

// Among these cases: replacing a value drops its trailing "; x" comment. A new section is set
// apart by a blank line, uses the file's CRLF ends, and first ends the unterminated "a=1" line.
const EditCase kEditCases[] = {
    {"replace keeps spelling and spacing", "[S]\n  Key =  old  ; x\nz=1\n",
     [](ProfileDocument* d) { d->SetValue("s", "KEY", "new"); }, "[S]\n  Key =  new\nz=1\n"},
    {"new key after the last entry, before the comment of the next section",
     "[A]\na=1\n\n; about B\n[B]\nb=2\n", [](ProfileDocument* d) { d->SetValue("A", "n", "v"); },
     "[A]\na=1\nn=v\n\n; about B\n[B]\nb=2\n"},
    {"new key in an empty section", "[A]\n[B]\n",
     [](ProfileDocument* d) { d->SetValue("a", "k", "v"); }, "[A]\nk=v\n[B]\n"},
    {"new section at the end, set apart, line ends as in the file", "[A]\r\na=1",
     [](ProfileDocument* d) { d->SetValue("New", "k", "v"); },
     "[A]\r\na=1\r\n\r\n[New]\r\nk=v\r\n"},
    {"new file", "", [](ProfileDocument* d) { d->SetValue("System", "Version", "1.5"); },
     "[System]\nVersion=1.5\n"},
    {"empty value", "[S]\nk=v\n", [](ProfileDocument* d) { d->SetValue("S", "k", ""); },
     "[S]\nk=\n"},
    {"delete key removes every line of it", "[S]\nk=1\nj=2\nK=3\n[T]\nk=4\n",
     [](ProfileDocument* d) { d->DeleteKey("s", "k"); }, "[S]\nj=2\n[T]\nk=4\n"},
    {"delete missing key changes nothing", "[S]\nj=2\n",
     [](ProfileDocument* d) { d->DeleteKey("S", "k"); }, "[S]\nj=2\n"},
    {"delete section keeps the next section's comment", "[A]\na=1\n\n; about B\n[B]\nb=2\n",
     [](ProfileDocument* d) { d->DeleteSection("a"); }, "\n; about B\n[B]\nb=2\n"},
    {"delete section removes every occurrence", "[A]\na=1\n[B]\nb=2\n[a]\nc=3\n",
     [](ProfileDocument* d) { d->DeleteSection("A"); }, "[B]\nb=2\n"},
    {"replace section", "[H]\n00=x\n; note\n01=y\n\n[Next]\nn=1\n",
     [](ProfileDocument* d) {
       // The empty string in the list is not written. The old "; note" goes with the section,
       // while the blank line before [Next] stays.
       d->ReplaceSection("h", {"00=c", "", "01=d"});
     },
     "[H]\n00=c\n01=d\n\n[Next]\nn=1\n"},
    {"replace section with nothing keeps its header", "[H]\n00=x\n",
     [](ProfileDocument* d) { d->ReplaceSection("H", {}); }, "[H]\n"},
    {"replace missing section appends it", "[A]\na=1\n",
     [](ProfileDocument* d) { d->ReplaceSection("Startup", {"00=run"}); },
     "[A]\na=1\n\n[Startup]\n00=run\n"},
    {"byte-order mark kept", "\xEF\xBB\xBF[S]\nk=1\n",
     [](ProfileDocument* d) { d->SetValue("S", "k", "2"); }, "\xEF\xBB\xBF[S]\nk=2\n"},
};

TEST(ProfileDocumentTest, EditsTouchOnlyWhatTheyChange) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    ProfileDocument doc = ProfileDocument::Parse(c.before);
    c.edit(&doc);
    // Each case starts from a fresh parse, so the cases do not affect one another.
    EXPECT_EQ(doc.Serialize(), c.after);
  }
}

TEST(ProfileDocumentTest, NameChecks) {
  EXPECT_TRUE(ValidSectionName("Button_01"));
  EXPECT_TRUE(ValidSectionName("(New Section)"));
  // A name made only of spaces is refused, because it trims to nothing.
  EXPECT_FALSE(ValidSectionName("  "));
  // ']' cannot appear in a section name, since it would end the header early.
  EXPECT_FALSE(ValidSectionName("a]b"));
  EXPECT_TRUE(ValidKeyName("?Browse:1"));
  // A key is refused if it holds '=', starts with ';' or '[', or holds a line break. Any of these
  // would read back as something other than a key.
  EXPECT_FALSE(ValidKeyName("a=b"));
  EXPECT_FALSE(ValidKeyName(";c"));
  EXPECT_FALSE(ValidKeyName("[x"));
  EXPECT_FALSE(ValidKeyName("a\nb"));
  // StripLineBreaks removes \r, \n and \0 and keeps every other byte: "a\r\nb\0c" (7 bytes)
  // becomes "abc".
  EXPECT_EQ(StripLineBreaks(std::string("a\r\nb\0c", 7)), "abc");
  EXPECT_FALSE(ValidSectionName(std::string("a\0b", 3)));
  EXPECT_FALSE(ValidSectionName("a\rb"));
  EXPECT_FALSE(ValidKeyName(std::string("k\0", 2)));
  for (const std::string& text : {std::string("a\rb"), std::string("\n"), std::string("ab\0", 3)}) {
    EXPECT_TRUE(HoldsLineBreak(text)) << text;
  }
  EXPECT_FALSE(HoldsLineBreak(""));
  EXPECT_FALSE(HoldsLineBreak("a b\t=c"));
  // Long texts are checked eight bytes at a time: a break is found at every
  // place, and the bytes next to the breaks' values are none.
  const std::string near = "\x01\x0b\x0c\x0e\x80\x8a\x8d\xff\x09\x0f\x8c\x7f\xfe\x81\x8e\x02\x03";
  // Bytes that are not line breaks must not be mistaken for one.
  EXPECT_FALSE(HoldsLineBreak(near));
  for (const char brk : {'\r', '\n', '\0'}) {
    // The string has 17 bytes, so the positions cover two eight-byte blocks and a one-byte tail.
    // Each break value is tried at every one of them.
    for (std::size_t at = 0; at < near.size(); ++at) {
      std::string text = near;
      text[at] = brk;
      EXPECT_TRUE(HoldsLineBreak(text)) << int{brk} << " at " << at;
    }
  }
}

// The index gives every read the document gives, over documents built from
// lines that stress the rules: repeated sections and keys in other cases,
// comments, blanks, lines without "=" and with an empty key.
TEST(ProfileIndexTest, AnswersAsTheDocumentDoes) {
  // The lines include sections repeated in another case, non-ASCII names, the malformed headers
  // "[" and "[]", an empty key, and a value with two '='.
  const char* const kLines[] = {
      "[S]",
      "[s]",
      " [ Tools ] ",
      "[tools]",
      "[T]",
      "[Ä]",
      "[ä]",
      "k=1",
      "K = 2 ",
      "k=",
      "j=3",
      "=empty key",
      "x",
      "  x  ",
      "; k=comment",
      "# j=comment",
      "",
      "  ",
      "ä=4",
      "Ä=5",
      "[",
      "[]",
      "a = b = c",
      "kä=7",
      "KÄ=8",
      "kb=9",
      // Names longer than a lookup folds on the stack.
      "[Long Section Name That Runs Well Past Sixty-Four Bytes Of Text, Über Alles]",
      "[long section name that runs well past sixty-four bytes of text, über alles]",
      "A Key Name That Runs Well Past Sixty-Four Bytes Of Text Before Its Sign = 6",
  };
  // Every name here is asked both as a section and as a key. The list includes names with outer
  // spaces, an empty name, names missing from the file, and near misses such as "sigm" or "ka".
  const char* const kNames[] = {
      "S",
      "s",
      "Tools",
      " tools ",
      "T",
      "Ä",
      "ä",
      "k",
      "K",
      "j",
      "",
      "x",
      "ä",
      "a",
      "missing",
      "KÄ",
      "kä",
      "Kb",
      "kB",
      "ka",
      " long section name that runs well past sixty-four bytes of text, ÜBER ALLES ",
      "a key name that runs well past sixty-four bytes of text before its sign",
      "a key name that runs well past sixty-four bytes of text before its sigm"};
  // A fixed seed makes every run build the same 300 documents. Each call of `next` gives 15 bits,
  // from 0 to 32767.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 300; ++round) {
    // Now and then a byte-order mark first, or a last line without its
    // end.
    std::string text = next() % 8 == 0 ? "\xEF\xBB\xBF" : "";
    // Each document gets between 0 and 13 lines.
    const int count = static_cast<int>(next() % 14);
    for (int i = 0; i < count; ++i) {
      text += kLines[next() % std::size(kLines)];
      // Every line but the last always gets a line end; the last gets one three times in four.
      // About one end in four is CRLF.
      if (i + 1 < count || next() % 4 != 0) text += (next() % 4 == 0) ? "\r\n" : "\n";
    }
    SCOPED_TRACE(text);
    const ProfileDocument doc = ProfileDocument::Parse(text);
    // The index is built from the same text, not from the document.
    const ProfileIndex index(text);
    EXPECT_EQ(index.SectionNames(), doc.SectionNames());
    for (const char* section : kNames) {
      EXPECT_EQ(index.KeyNames(section), doc.KeyNames(section)) << section;
      EXPECT_EQ(index.SectionLines(section), doc.SectionLines(section)) << section;
      std::vector<std::string> keys;
      std::vector<std::optional<std::string>> values;
      for (const char* key : kNames) {
        EXPECT_EQ(index.Value(section, key), doc.Value(section, key)) << section << "/" << key;
        keys.emplace_back(key);
        values.push_back(doc.Value(section, key));
      }
      // A batch read must give, in order, what one Value call per key gives.
      EXPECT_EQ(index.Values(section, keys), values) << section;
    }
  }
}

}  // namespace
}  // namespace os

// The extraction core over an in-memory sink: lines in; locations,
// categories, notes and questions out.

#include "app/import/location_extractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/import/memory_import_sink_for_test.h"

namespace sitlog {
namespace {

using testing::MemoryImportSink;

// "location|description|category|site information|keyword"
std::string Row(const ImportedLocation& l) {
  return l.location + "|" + l.description + "|" + l.category + "|" + l.site_info + "|" + l.keyword;
}

// Rows come out in the order Add accepted them. A location the memory sink already holds (by its
// upper-cased key) is never appended, so duplicates are missing here rather than repeated.
std::vector<std::string> Rows(const MemoryImportSink& sink) {
  std::vector<std::string> out;
  for (const ImportedLocation& l : sink.stored) out.push_back(Row(l));
  return out;
}

// One extractor run: `lines` are fed in order through HandleLine and then Finish, and `stored` is
// the whole expected sink content; `name` labels a failure through SCOPED_TRACE.
struct Case {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> stored;  // rows as Row() writes them
};

// Each case gets a fresh sink and extractor, so duplicate keys, looked-up category names, bookmark
// mode and list nesting never carry over from one case to the next. Every case runs under best
// guess with no selected category and expects no report at all.
void RunCases(ImportKind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryImportSink sink;
    std::vector<std::string> reports;
    LocationExtractor x(sink, kind, CategoryMethod::kBestGuess, "",
                        [&](const std::string& text) { reports.push_back(text); });
    // Finish runs after the last line so that a <DD> note still open at the end of the input gets
    // stored; the "at the end of the input" note case depends on it.
    for (const std::string& line : c.lines) x.HandleLine(line);
    x.Finish();
    EXPECT_EQ(Rows(sink), c.stored);
    EXPECT_TRUE(reports.empty());
    // A blank guess must never be looked up, so no category record may be blank, even for anchors
    // that come before any heading.
    for (const std::string& category : sink.categories) EXPECT_FALSE(category.empty());
  }
}

// Holds both "<!DOCTYPE" and "-Bookmark"; the cases expect this mixed-case form to switch on
// bookmark mode, so the "-BOOKMARK" check does not depend on case.
const std::string kDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";

// ADD_DATE follows HREF, so the href value is not the tag's last attribute and must be taken on
// its own.
std::string Anchor(const std::string& url, const std::string& text) {
  return "<DT><A HREF=\"" + url + "\" ADD_DATE=\"1\">" + text + "</A>";
}

TEST(LocationExtractorTest, Headings) {
  const std::string a = "<a href=\"http://a.example/\">A</a>";
  // About 400 bytes of tag before the heading text; the case expects "Long" as the guess, so a
  // long attribute list must not cut the tag or hide the heading.
  const std::string long_tag = "<H3 ADD_DATE=\"" + std::string(380, '1') + "\">Long</H3>";
  RunCases(ImportKind::kHtml,
           {
               {"h3", {"<h3>Tools</h3>", a}, {"http://a.example/|A|Tools||http"}},
               {"attributes",
                {"<H3 ADD_DATE=\"1\" LAST_MODIFIED=\"2\">Tools</H3>", a},
                {"http://a.example/|A|Tools||http"}},
               {"h2 with a class", {"<h2 class=\"x\">T</h2>", a}, {"http://a.example/|A|T||http"}},
               {"hr keeps the guess",
                {"<h3>Tools</h3>", "<HR>" + a},
                {"http://a.example/|A|Tools||http"}},
               {"html and head are no headings",
                {"<HTML>", "<HEAD><TITLE>x</TITLE>", a},
                {"http://a.example/|A|||http"}},
               {"h7 is none", {"<h7>Seven</h7>", a}, {"http://a.example/|A|||http"}},
               {"empty heading blanks the guess",
                {"<h3>Tools</h3>", "<h3></h3>", a},
                {"http://a.example/|A|||http"}},
               {"a 400-byte tag", {long_tag, a}, {"http://a.example/|A|Long||http"}},
               {"heading and anchor on one line",
                {"<h3>One</h3>" + a + "<h3>Two</h3>"},
                {"http://a.example/|A|One||http"}},
               {"name cut to 30 bytes on a character",
                {"<h3>" + std::string(29, 'x') + "\xC3\xA9</h3>", a},
                {"http://a.example/|A|" + std::string(29, 'x') + "||http"}},
           });
}

// In bookmark mode the guess follows the <DL> nesting: A2 goes back to Alpha after Beta's </DL>,
// and R2 goes back to the list named by the H1. Without the doctype, the same lines give each
// anchor the last heading seen, so A2 and R2 both get Beta.
TEST(LocationExtractorTest, BookmarkFoldersFollowTheListNesting) {
  const std::vector<std::string> body = {
      "<H1>Bookmarks Menu</H1>",
      "<DL><p>",
      Anchor("http://root1/", "R1"),
      "    <DT><H3>Alpha</H3>",
      "    <DL><p>",
      "        " + Anchor("http://a1/", "A1"),
      "        <DT><H3 FOLDED>Beta</H3>",
      "        <DL><p>",
      "            " + Anchor("http://b1/", "B1"),
      "        </DL><p>",
      "        " + Anchor("http://a2/", "A2"),
      "    </DL><p>",
      Anchor("http://root2/", "R2"),
      "</DL>",
  };
  // The doctype line has to come first so that bookmark mode is already on when the first list
  // opens.
  std::vector<std::string> with_doctype = {kDoctype};
  with_doctype.insert(with_doctype.end(), body.begin(), body.end());
  RunCases(
      ImportKind::kHtml,
      {
          {"bookmark file",
           with_doctype,
           {"http://root1/|R1|Bookmarks Menu||http", "http://a1/|A1|Alpha||http",
            "http://b1/|B1|Beta||http", "http://a2/|A2|Alpha||http",
            "http://root2/|R2|Bookmarks Menu||http"}},
          {"without the doctype the nearest heading",
           body,
           {"http://root1/|R1|Bookmarks Menu||http", "http://a1/|A1|Alpha||http",
            "http://b1/|B1|Beta||http", "http://a2/|A2|Beta||http", "http://root2/|R2|Beta||http"}},
      });
}

TEST(LocationExtractorTest, Anchors) {
  // A single line of about 150 KB; "href=" and "<h3" sit inside a quoted attribute value, so they
  // must yield neither a second location nor a heading.
  const std::string icon = "<DT><A HREF=\"http://big/\" ICON=\"data:image/png;base64," +
                           std::string(150 * 1024, 'Q') + " href='http://no/' <h3>x\">Big</A>";
  RunCases(ImportKind::kHtml,
           {
               {"anchor with text and site information",
                {"<a href=\"http://a/\" target=\"_b\">Title</a> notes here"},
                {"http://a/|Title||notes here|http"}},
               {"two on a line: the first has no site information",
                {"<a href=\"http://a/\">A</a><a href=\"ftp://b/\">B</a>"},
                {"http://a/|A|||http", "ftp://b/|B|||ftp"}},
               {"no </a>: the rest of the line",
                {"<a href=\"http://a/\">Rest of line"},
                {"http://a/|Rest of line|||http"}},
               {"relative, #x, empty and valueless are passed over",
                {"<a href=\"page.htm\">P</a><a href=\"#x\">X</a><a href=\"\">E</a><a href>V</a>"},
                {}},
               {"# with a colon is passed over", {"<a href=\"#a:b\">H</a>"}, {}},
               {"unquoted and single-quoted",
                {"<a href=http://u/>U</a> <a href='http://s/?q=\"x\"'>S</a>"},
                {"http://u/|U|||http", "http://s/?q=\"x\"|S|||http"}},
               {"href in text and in a folder name is no anchor",
                {"<h3>My href=\"http://no/\" links</h3>", "see href=\"http://no2/\" here",
                 "<a href=\"mailto:x@y\">Mail</a>"},
                {"mailto:x@y|Mail|My href=\"http://no/\" links||mailto:"}},
               {"a 150 KB icon holding href= and <h3 gives one location",
                {icon},
                {"http://big/|Big|||http"}},
               {"a location of 255 bytes fits",
                {"<a href=\"http://x/" + std::string(246, 'y') + "\">L</a>"},
                {"http://x/" + std::string(246, 'y') + "|L|||http"}},
               {"a longer location is passed over, never stored cut",
                {"<a href=\"http://x/" + std::string(300, 'y') + "\">L</a>"},
                {}},
               {"schemes",
                {"<a href=\"place:folder=1\">P</a><a href=\"javascript:void(0)\">J</a>"},
                {"place:folder=1|P|||?", "javascript:void(0)|J|||?"}},
           });
}

// A text that runs on is gathered up to its end tag or up to a line that begins with another tag.
// Each break and the blanks around it become one blank, and a blank line adds nothing more, so
// "One   ", "   two", "", "  three  " gives "One two three".
TEST(LocationExtractorTest, TextsOverSeveralLinesAreReadWhole) {
  RunCases(
      ImportKind::kHtml,
      {
          {"a title over two lines",
           {kDoctype, "<DT><A HREF=\"http://a/\" ADD_DATE=\"1\">Offensive", "Security Forums</A>"},
           {"http://a/|Offensive Security Forums|||http"}},
          {"blanks around each break, a blank line, text after the end",
           {"<a href=\"http://a/\">One   ", "   two", "", "  three  </a> after"},
           {"http://a/|One two three||after|http"}},
          {"the end tag on a line of its own",
           {"<a href=\"http://a/\">Title", "  </A>"},
           {"http://a/|Title|||http"}},
          {"a line that begins with another tag ends the text",
           {"<a href=\"http://a/\">Rest", "<a href=\"http://b/\">B</a>"},
           {"http://a/|Rest|||http", "http://b/|B|||http"}},
          {"a note after a title over two lines",
           {kDoctype, "<DT><A HREF=\"http://a/\">T1", "T2</A>", "<DD>note"},
           {"http://a/|T1 T2||note|http"}},
          {"a folder name that starts on the next line",
           {kDoctype, "<DL><p>", "<DT><H3 ADD_DATE=\"1\">", "  Folder Name</H3>", "<DL><p>",
            Anchor("http://a/", "A"), "</DL><p>", "</DL>"},
           {"http://a/|A|Folder Name||http"}},
          {"a folder name over two lines",
           {kDoctype, "<DL><p>", "<DT><H3>Web", "Tools</H3>", "<DL><p>", Anchor("http://a/", "A"),
            "</DL><p>", "</DL>"},
           {"http://a/|A|Web Tools||http"}},
          {"a heading of a page over two lines",
           {"<h3>Many", "tools</h3>", "<a href=\"http://a/\">A</a>"},
           {"http://a/|A|Many tools||http"}},
      });
}

// Once the last open list ends, no list name is left, so a later location gets a blank category
// and no lookup.
TEST(LocationExtractorTest, ALocationBehindTheLastFolderBelongsToNoFolder) {
  RunCases(ImportKind::kHtml,
           {
               {"folders without an enclosing list",
                {kDoctype, "<H1>Bookmarks</H1>", "<DT><H3>Favorites</H3>", "<DL><p>",
                 Anchor("http://a/", "A"), "</DL><p>", Anchor("http://b/", "B")},
                {"http://a/|A|Favorites||http", "http://b/|B|||http"}},
               {"behind the enclosing list's end",
                {kDoctype, "<H1>Bookmarks</H1>", "<DL><p>", "<DT><H3>F</H3>", "<DL><p>",
                 Anchor("http://a/", "A"), "</DL><p>", Anchor("http://b/", "B"), "</DL><p>",
                 Anchor("http://c/", "C")},
                {"http://a/|A|F||http", "http://b/|B|Bookmarks||http", "http://c/|C|||http"}},
           });
}

// Locations longer than their field, in every kind of input: passed over
// and counted; 255 bytes (trailing blanks aside) still fit.
TEST(LocationExtractorTest, LocationsTooLongForTheFieldAreCounted) {
  const std::string fits = "http://x/" + std::string(246, 'y');
  const std::string too_long = fits + "z";
  struct KindCase {
    ImportKind kind;
    std::vector<std::string> lines;
  };
  // The HTML line also gives `fits` with two trailing blanks, which is still expected to fit. The
  // "#" location is longer still, but it is passed over for its "#" and not counted, since
  // too_long() must stay 1.
  const std::vector<KindCase> cases = {
      {ImportKind::kHtml,
       {"<a href=\"" + too_long + "\">L</a><a href=\"" + fits + "  \">F</a>",
        "<a href=\"#" + too_long + "\">H</a>"}},
      {ImportKind::kCommaDelimited, {"\"" + too_long + "\",\"L\"", "\"" + fits + "\",\"F\""}},
      {ImportKind::kAnyText, {"see " + too_long + " and " + fits + " too"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    MemoryImportSink sink;
    LocationExtractor x(sink, c.kind, CategoryMethod::kBestGuess, "", [](const std::string&) {});
    for (const std::string& line : c.lines) x.HandleLine(line);
    x.Finish();
    // Every kind must store only `fits`, unchanged, and count exactly one location: never a cut
    // copy of `too_long`.
    ASSERT_EQ(sink.stored.size(), 1u);
    EXPECT_EQ(sink.stored[0].location, fits);
    EXPECT_EQ(x.too_long(), 1);
  }
}

TEST(LocationExtractorTest, CharacterReferences) {
  RunCases(
      ImportKind::kHtml,
      {
          {"titles",
           {"<a href=\"http://1/\">Tom &amp; Jerry &lt;3&gt; &#39;a&#x27; &quot;q&quot;</a>",
            "<a href=\"http://2/\">Caf&eacute; caf&#233;</a>",
            "<a href=\"http://3/\">&amp;nbsp;</a>"},
           {"http://1/|Tom & Jerry <3> 'a' \"q\"|||http",
            "http://2/|Caf\xC3\xA9 caf\xC3\xA9|||http", "http://3/|&nbsp;|||http"}},
          {"hrefs keep query keys and decode references",
           {"<a href=\"http://q/?a=1&copy=2&section=3&notify=1&amp;b=2\">Q</a>",
            "<a href=\"http://c/&copy;\">C</a>"},
           {"http://q/?a=1&copy=2&section=3&notify=1&b=2|Q|||http", "http://c/\xC2\xA9|C|||http"}},
          {"headings",
           {"<h3>R&amp;D</h3>", "<a href=\"http://r/\">R</a>"},
           {"http://r/|R|R&D||http"}},
      });
}

TEST(LocationExtractorTest, Notes) {
  const std::string a = Anchor("http://a/", "A");
  const std::string b = Anchor("http://b/", "B");
  RunCases(ImportKind::kHtml,
           {
               {"after an item, cut at <BR>",
                {kDoctype, a, "<DD>First &amp; best<BR>more"},
                {"http://a/|A||First & best|http"}},
               {"over two lines",
                {kDoctype, a, "<DD>Line one", "line two", b},
                {"http://a/|A||Line one\r\nline two|http", "http://b/|B|||http"}},
               {"at the end of the input",
                {kDoctype, a, "<DD>Last", "line"},
                {"http://a/|A||Last\r\nline|http"}},
               {"after a duplicate",
                {kDoctype, a, "<DD>one", b, "<A HREF=\"HTTP://A/\">A2</A>", "<DD>two"},
                {"http://a/|A||one|http", "http://b/|B|||http"}},
               {"after a heading",
                {kDoctype, a, "<DT><H3>F</H3>", "<DD>folder note"},
                {"http://a/|A|||http"}},
               {"after an anchor that added nothing",
                {kDoctype, a, "<DT><A HREF=\"rel.htm\">R</A>", "<DD>not for a"},
                {"http://a/|A|||http"}},
               {"without the doctype line", {a, "<DD>ignored"}, {"http://a/|A|||http"}},
           });
}

TEST(LocationExtractorTest, CommaDelimited) {
  RunCases(
      ImportKind::kCommaDelimited,
      {
          {"three fields", {"\"http://a/\",\"Desc\",\"Notes\""}, {"http://a/|Desc|New|Notes|http"}},
          {"two fields", {"\"http://a/\",\"Desc\""}, {"http://a/|Desc|New||http"}},
          {"blank first field", {"\"\",\"Desc\",\"Notes\""}, {}},
          {"https", {"\"https://z\",\"Z\""}, {"https://z|Z|New||https"}},
          {"no field pair", {"\"only one\""}, {}},
          {"# location then the rest",
           {"\"#x\",\"D\",\"n\",\"http://b\",\"B\""},
           {"http://b|B|New||http"}},
          {"not decoded",
           {"\"http://a/?x&amp;y\",\"A &amp; B\""},
           {"http://a/?x&amp;y|A &amp; B|New||http"}},
      });
}

TEST(LocationExtractorTest, AnyText) {
  // About 100 KB of text on each side of the location. The text after it becomes both the
  // description and the site information, cut to 100 and 1000 bytes (kDescriptionBytes and
  // kSiteInfoBytes).
  const std::string big =
      std::string(100 * 1024, 'w') + " https://z/in-the-middle " + std::string(100 * 1024, 'v');
  RunCases(ImportKind::kAnyText,
           {
               {"a URL list",
                {"http://a/", "https://b/x?y=1", "ftp://c/"},
                {"http://a/||||http", "https://b/x?y=1||||https", "ftp://c/||||ftp"}},
               {"text around",
                {"See http://a/page, or \"ftp://b/\" now"},
                {"http://a/page|or \"ftp://b/\" now||or \"ftp://b/\" now|http",
                 "ftp://b/|now||now|ftp"}},
               {"inside a 200 KB line",
                {big},
                {"https://z/in-the-middle|" + std::string(100, 'v') + "||" +
                 std::string(1000, 'v') + "|https"}},
               {"a href value", {"<a href=\"http://h/\">H</a>"}, {"http://h/|>H</a>||>H</a>|http"}},
               {"scheme case counts", {"HTTP://upper/ news:x"}, {}},
               {"ends at control characters", {"http://a/\x01rest"}, {"http://a/|rest||rest|http"}},
           });
}

TEST(LocationExtractorTest, CategoryMethods) {
  const std::vector<std::string> lines = {"<h3>Tools</h3>", "<a href=\"http://1/\">1</a>",
                                          "<a href=\"http://2/\">2</a>", "<h3>tools</h3>",
                                          "<a href=\"http://3/\">3</a>"};
  {
    SCOPED_TRACE("best guess looks each name up once");
    MemoryImportSink sink;
    // An empty report function is passed; the sink never fails here, so nothing reports.
    LocationExtractor x(sink, ImportKind::kHtml, CategoryMethod::kBestGuess, "", {});
    for (const std::string& l : lines) x.HandleLine(l);
    // "Tools" and "tools" match under the sink's case-blind compare, so only one record is made
    // and EnsureCategory sees "Tools" once. The third location still keeps the heading as written,
    // "tools".
    EXPECT_EQ(sink.categories, (std::vector<std::string>{"Tools"}));
    EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), "category Tools"), 1);
    EXPECT_EQ(sink.stored[2].category, "tools");
  }
  {
    SCOPED_TRACE("ask: the answer, else New");
    MemoryImportSink sink;
    // Answers in order: "X" for the first location, none for the second, and only blanks for the
    // third.
    sink.answers = {std::string("X"), std::nullopt, std::string("  ")};
    LocationExtractor x(sink, ImportKind::kHtml, CategoryMethod::kAsk, "", {});
    for (const std::string& l : lines) x.HandleLine(l);
    // Each answer becomes the guess, so the second question offers "X". The later heading then
    // replaces the guess with "tools".
    EXPECT_EQ(sink.asked, (std::vector<std::string>{"Tools", "X", "tools"}));
    EXPECT_EQ(Rows(sink), (std::vector<std::string>{"http://1/|1|X||http", "http://2/|2|New||http",
                                                    "http://3/|3|New||http"}));
    // A missing answer and a blank answer both fall back to "New", and that name is looked up only
    // the first time it is used.
    EXPECT_EQ(sink.categories, (std::vector<std::string>{"X", "New"}));
  }
  {
    // The typed name goes on every location as it stands, with no EnsureCategory call.
    SCOPED_TRACE("selected: used as typed, no category record");
    MemoryImportSink sink;
    LocationExtractor x(sink, ImportKind::kHtml, CategoryMethod::kSelected, "Typed", {});
    for (const std::string& l : lines) x.HandleLine(l);
    for (const ImportedLocation& l : sink.stored) EXPECT_EQ(l.category, "Typed");
    EXPECT_TRUE(sink.categories.empty());
  }
  {
    // Plain text has no heading, so the guess stays blank; it is stored blank and never looked up.
    SCOPED_TRACE("plain text under best guess: blank category, no blank record");
    MemoryImportSink sink;
    LocationExtractor x(sink, ImportKind::kAnyText, CategoryMethod::kBestGuess, "", {});
    x.HandleLine("http://a/");
    EXPECT_EQ(sink.stored.at(0).category, "");
    EXPECT_TRUE(sink.categories.empty());
  }
}

TEST(LocationExtractorTest, FailedAddIsReportedAndTheRunGoesOn) {
  MemoryImportSink sink;
  // While fail_with is set, every Add fails with this text and stores nothing.
  sink.fail_with = "Access Denied";
  std::vector<std::string> reports;
  LocationExtractor x(sink, ImportKind::kHtml, CategoryMethod::kBestGuess, "",
                      [&](const std::string& t) { reports.push_back(t); });
  x.HandleLine("<a href=\"http://a/\">A</a><a href=\"http://b/\">B</a>");
  // Each failure is reported as the sink's text plus " adding location". The second anchor on the
  // same line is still tried after the first report returns.
  EXPECT_EQ(reports, (std::vector<std::string>{"Access Denied adding location",
                                               "Access Denied adding location"}));
  // No Add succeeded, so the last record pointer stays 0.
  EXPECT_EQ(x.last_pointer(), 0);
}

}  // namespace
}  // namespace sitlog

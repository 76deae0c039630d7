// The clipboard monitor's search over an in-memory sink: text in;
// locations (location, description, category, keyword) and categories out.

#include "app/tools/clipboard_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/import/memory_import_sink_for_test.h"

namespace sitlog {
namespace {

using testing::MemoryImportSink;

constexpr std::string_view kStamp = "01/01/00 12:00PM";
// The default description's prefix for kStamp. Store builds "Added from clipboard " + stamp + " "
// + location, so each case appends the location to this.
const std::string kAdded = "Added from clipboard 01/01/00 12:00PM ";

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> stored;  // "location|description|category|keyword"
  // The category names the sink was asked to ensure, in order. A blank category name is never
  // asked for, so the empty-heading case expects none.
  std::vector<std::string> categories;
};

TEST(ClipboardParserTest, ParseTable) {
  const std::string big = std::string(1990, 'x') + " http://late.example/ beyond";
  const Case cases[] = {
      {"www.",
       "www.a.com",
       {"http://www.a.com|" + kAdded + "http://www.a.com|Clipboard|http"},
       {"Clipboard"}},
      {"text after the address",
       "www.a.com  A site\nnext line",
       {"http://www.a.com|A site|Clipboard|http"},
       {"Clipboard"}},
      {"https keeps its scheme",
       "https://a.com/x",
       {"https://a.com/x|" + kAdded + "https://a.com/x|Clipboard|https"},
       {"Clipboard"}},
      {"upper-case scheme",
       "HTTPS://www.b.com",
       {"HTTPS://www.b.com|" + kAdded + "HTTPS://www.b.com|Clipboard|HTTPS"},
       {"Clipboard"}},
      {"LF list",
       "http://a\nhttp://b",
       {"http://a|" + kAdded + "http://a|Clipboard|http",
        "http://b|" + kAdded + "http://b|Clipboard|http"},
       {"Clipboard"}},
      {"CR LF list",
       "http://a\r\nhttp://b",
       {"http://a|" + kAdded + "http://a|Clipboard|http",
        "http://b|" + kAdded + "http://b|Clipboard|http"},
       {"Clipboard"}},
      {"tabs around",
       "\thttp://a\t",
       {"http://a|" + kAdded + "http://a|Clipboard|http"},
       {"Clipboard"}},
      {"the fixed order drops what stands before",
       "ftp://x.y and http://a.b",
       {"http://a.b|" + kAdded + "http://a.b|Clipboard|http"},
       {"Clipboard"}},
      {"a comma does not separate",
       "http://a,http://b",
       {"http://a,http://b|" + kAdded + "http://a,http://b|Clipboard|http"},
       {"Clipboard"}},
      {"a heading for the next anchor only",
       "<h3>T</h3><a href=\"http://x\">X</a><a href=\"http://y\">Y</a>",
       {"http://x|X|T|http", "http://y|Y|Clipboard|http"},
       {"T", "Clipboard"}},
      {"hr is no heading",
       "<hr><a href=\"http://z\">Z</a>",
       {"http://z|Z|Clipboard|http"},
       {"Clipboard"}},
      {"an empty heading: blank category, no blank record",
       "<h3></h3><a href=\"http://w\">W</a>",
       {"http://w|W||http"},
       {}},
      {"references decoded",
       "<a href=\"http://q/?a=1&amp;b=2&copy=3\">Tom &amp; Jerry</a>",
       {"http://q/?a=1&b=2&copy=3|Tom & Jerry|Clipboard|http"},
       {"Clipboard"}},
      {"href without a quote ends the parse", "see href=nothing http://a.b", {}, {}},
      {"the bare word href ends the parse", "the word href and http://a.b", {}, {}},
      {"nothing beyond 2000 bytes", big, {}, {}},
      {"a sentence's comma",
       "See www.Example.org/x and http://second.example.com/page, thanks",
       {"http://second.example.com/page|thanks|Clipboard|http"},
       {"Clipboard"}},
      {"a sentence's full stop and a bracket around",
       "(see http://a.b/c).",
       {"http://a.b/c|" + kAdded + "http://a.b/c|Clipboard|http"},
       {"Clipboard"}},
      {"every closing mark in turn",
       "[\"http://a.b/d?!;:\"]",
       {"http://a.b/d|" + kAdded + "http://a.b/d|Clipboard|http"},
       {"Clipboard"}},
      {"quoted in single quotes",
       "'mailto:me@a.b'.",
       {"mailto:me@a.b|" + kAdded + "mailto:me@a.b|Clipboard|mailto:"},
       {"Clipboard"}},
      {"brackets and quotes the location opens stay",
       "http://w.org/Foo_(bar)\nhttp://w.org/x[1]\nhttp://w.org/it's",
       {"http://w.org/Foo_(bar)|" + kAdded + "http://w.org/Foo_(bar)|Clipboard|http",
        "http://w.org/x[1]|" + kAdded + "http://w.org/x[1]|Clipboard|http",
        "http://w.org/it's|" + kAdded + "http://w.org/it's|Clipboard|http"},
       {"Clipboard"}},
      {"a page's own slash and query stay",
       "www.a.com/ and www.b.com/?q=1",
       {"http://www.a.com/|and www.b.com/?q=1|Clipboard|http",
        "http://www.b.com/?q=1|" + kAdded + "http://www.b.com/?q=1|Clipboard|http"},
       {"Clipboard"}},
  };
  for (const Case& c : cases) {
    // Names the failing case in each expectation's message, since all cases run in one test.
    SCOPED_TRACE(c.name);
    // A fresh sink per case, so duplicates from earlier cases cannot hide adds.
    MemoryImportSink sink;
    const ClipboardParse p = ParseClipboardText(c.text, sink, kStamp, {});
    std::vector<std::string> rows;
    for (const ImportedLocation& l : sink.stored) {
      rows.push_back(l.location + "|" + l.description + "|" + l.category + "|" + l.keyword);
      // No stored field may hold a control byte. The tab and CR LF cases check that the plain-text
      // end stops before them.
      for (const std::string* s : {&l.location, &l.description, &l.site_info})
        for (char ch : *s) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << *s;
    }
    EXPECT_EQ(rows, c.stored);
    EXPECT_EQ(sink.categories, c.categories);
    // The parse counts only adds the sink reported, so with a fresh sink it equals the number of
    // stored rows.
    EXPECT_EQ(p.added, static_cast<int>(c.stored.size()));
  }
}

// One sink across three parses, so the results depend on what the earlier parses stored.
TEST(ClipboardParserTest, OnlyAddedLocationsCount) {
  MemoryImportSink sink;
  EXPECT_EQ(ParseClipboardText("http://a.b", sink, kStamp, {}).added, 1);
  // This text differs from the first only in case and is expected back as not added, so nothing
  // counts and last_location stays empty.
  const ClipboardParse again = ParseClipboardText("HTTP://A.B", sink, kStamp, {});
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.last_location, "");
  // With fail_with set the add fails. The parse counts nothing, and report gets the sink's error
  // followed by " adding location".
  sink.fail_with = "Access Denied";
  std::vector<std::string> reports;
  const ClipboardParse failed = ParseClipboardText(
      "http://c.d", sink, kStamp, [&](const std::string& t) { reports.push_back(t); });
  EXPECT_EQ(failed.added, 0);
  EXPECT_EQ(reports, (std::vector<std::string>{"Access Denied adding location"}));
}

}  // namespace
}  // namespace sitlog

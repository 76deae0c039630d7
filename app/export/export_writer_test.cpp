// The export writer over in-memory locations, snippets and pages: the
// golden files of the five types, the flag combinations, the edge cases of
// sections and snippets, and the faults it must not repeat.

#include "app/export/export_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/export/export_fixture_for_test.h"
#include "app/standard/process_work.h"

namespace sitlog {
namespace {

using testing::FixtureLocations;
using testing::FixtureSettings;
using testing::Golden;
using testing::PutFixtureSnippets;
using testing::RunWriter;
using testing::WriterRun;

// Splits page bytes on CR LF, the line end each memory page writes. A last piece without CR LF is
// still kept, and a trailing CR LF adds no empty line: "a\r\nb\r\n" and "a\r\nb" both give {"a",
// "b"}, and "" gives no lines.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(at));
      break;
    }
    out.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Whether `block` stands in `lines` as consecutive lines.
bool HasBlock(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
  // A block longer than the page cannot fit. An empty block matches at i = 0 because std::equal
  // over an empty range is true.
  if (block.size() > lines.size()) return false;
  for (std::size_t i = 0; i + block.size() <= lines.size(); ++i) {
    if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(i))) return true;
  }
  return false;
}

// The exact meta tag that every HTML page must carry inside its head.
constexpr char kUtf8Meta[] =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// rfind(prefix, 0) only tries position 0, so it tests "starts with" without scanning the rest of
// the line.
int CountStarting(const std::vector<std::string>& lines, std::string_view prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Each type writes only the files listed for it. All but the frame set put their whole output in
// the one export file, so the plain text and comma-delimited types also land in SITLEXP.HTM. The
// frame set writes five files: the frame set, the contents, the first section, the second section
// and the bottom page.
TEST(ExportWriterGolden, EveryTypeMatchesItsGoldenFile) {
  struct Case {
    std::string_view type;
    std::vector<std::pair<std::string, std::string>> files;  // path, golden
  };
  const std::vector<Case> cases = {
      {kExportTypeHtmlTable, {{"SITLEXP.HTM", "table.htm"}}},
      {kExportTypeHtmlSimple, {{"SITLEXP.HTM", "simple.htm"}}},
      {kExportTypeAscii, {{"SITLEXP.HTM", "ascii.txt"}}},
      {kExportTypeCommaDelimited, {{"SITLEXP.HTM", "csv.txt"}}},
      {kExportTypeHtmlFrame,
       {{"SITLEXP.HTM", "frame.htm"},
        {"SITLEXPc.htm", "frame_c.htm"},
        {"SITLEXPm.htm", "frame_m.htm"},
        {"SITLEXP1.htm", "frame_1.htm"},
        {"SITLEXPb.htm", "frame_b.htm"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WriterRun run;
    RunWriter(run, FixtureSettings(c.type), FixtureLocations());
    EXPECT_EQ(run.response(), 1);
    EXPECT_TRUE(run.reports.empty());
    // The file count rules out stray pages, and an empty open_now shows that every page opened was
    // also closed.
    EXPECT_EQ(run.sinks.files.size(), c.files.size());
    EXPECT_TRUE(run.sinks.open_now.empty());
    for (const auto& [path, golden] : c.files) EXPECT_EQ(run.file(path), Golden(golden)) << path;
  }
}

// Every page of every HTML type says in its head that its text is UTF-8,
// before anything a browser would have to decode: a page read in a legacy
// encoding garbles its non-ASCII titles.
TEST(ExportWriterGolden, EveryHtmlPageDeclaresUtf8InItsHead) {
  std::vector<ExportLocation> locations = FixtureLocations();
  // A sixth location with non-ASCII text in a new category, so the check covers UTF-8 titles and
  // one more section.
  locations.push_back({"http://z.example/", "Zürich", "Städte", 0, "http", ""});
  for (std::string_view type :
       {kExportTypeHtmlTable, kExportTypeHtmlSimple, kExportTypeHtmlFrame}) {
    SCOPED_TRACE(type);
    WriterRun run;
    RunWriter(run, FixtureSettings(type), locations);
    ASSERT_EQ(run.response(), 1);
    int pages = 0;
    for (const auto& [path, bytes] : run.sinks.files) {
      if (bytes.empty()) continue;  // the frame set's main page when no section went there
      SCOPED_TRACE(path);
      ++pages;
      const std::size_t head = bytes.find("<head>");
      const std::size_t meta = bytes.find(kUtf8Meta);
      const std::size_t head_end = bytes.find("</head>");
      // The page must start with "<html><head>" at byte 0, so the meta tag can only come after the
      // opening head tag.
      EXPECT_EQ(bytes.rfind("<html><head>", 0), 0u) << bytes.substr(0, 80);
      EXPECT_NE(meta, std::string::npos);
      EXPECT_LT(head, meta);
      EXPECT_LT(meta, head_end);
      EXPECT_LT(meta, bytes.find("<title>"));
      EXPECT_LT(meta, bytes.find("<body"));
    }
    // The frame set gives six non-empty pages: the five of the golden frame run, plus one more
    // section page for the added category.
    EXPECT_EQ(pages, type == kExportTypeHtmlFrame ? 6 : 1);
  }
}

// Stored text is decoded, so an "&" in a title, a URL, a category or the
// site information is written once as "&amp;".
TEST(ExportWriterGolden, AmpersandsAreEscapedOnce) {
  // One location with "&" in its URL, title, category and site information. The golden file shows
  // each written as a single "&amp;".
  MemoryLocationSource source(
      {{"http://q.example/?a=1&b=2", "Tom & Jerry", "R&D", 3, "http", "Notes & more"}});
  MemorySnippets snippets;
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeHtmlTable), source, snippets);
  EXPECT_EQ(run.response(), 1);
  EXPECT_EQ(run.file("SITLEXP.HTM"), Golden("table_amp.htm"));
}

TEST(ExportWriter, FlagCombinations) {
  const std::string a = "<tr><td><li><a href=\"http://a.example/\">Alpha</a></li></td>";
  const std::string b = "<tr><td><li><a href=\"http://b.example/\">http://b.example/</a></li></td>";
  const std::string sa = "<li><a href=\"http://a.example/\">Alpha</a></li>";
  const std::string sb = "<li><a href=\"http://b.example/\">http://b.example/</a></li>";
  // The fixed columns run as follows: category padded to 30, a blank, URL padded to 255, a blank,
  // title padded to 100. The title therefore starts at offset 30 + 1 + 255 + 1 = 287.
  const std::string pa = std::string("News").append(26, ' ') + " " +
                         std::string("http://a.example/").append(255 - 17, ' ') + " " +
                         std::string("Alpha").append(95, ' ');
  const std::string pb = std::string("News").append(26, ' ') + " " +
                         std::string("http://b.example/").append(255 - 17, ' ') + " " +
                         std::string(100, ' ');
  // Site information is a blank and then a 1000-wide field, so it starts at 287 + 100 + 1 = 388.
  // The rating follows after one more blank, at offset 1389.
  const std::string si = std::string(" Daily news") + std::string(990, ' ');
  const std::string no_si = std::string(1001, ' ');
  struct Case {
    std::string_view type;
    bool site_info, ratings;
    // The lines written for locations a and b, ending with the line that closes their section.
    std::vector<std::string> block;  // the location lines, and what closes them
  };
  // Location b has no title, no site information and rating 0. It shows up as "No Description" and
  // "No Rating" in the table, as nothing in the simple list, as blank columns and " 0" in fixed
  // columns, and as "" and 0 in comma-delimited output.
  const std::vector<Case> cases = {
      {kExportTypeHtmlTable,
       true,
       true,
       {a, "<td>Daily news</td>", "<td>Rating:  7</td></tr>", b, "<td>No Description</td>",
        "<td>No Rating</td></tr>", "</ul></table></div>"}},
      {kExportTypeHtmlTable,
       true,
       false,
       {a, "<td>Daily news</td>", "</tr>", b, "<td>No Description</td>", "</tr>",
        "</ul></table></div>"}},
      {kExportTypeHtmlTable,
       false,
       true,
       {a, "<td>Rating:  7</td></tr>", b, "<td>No Rating</td></tr>", "</ul></table></div>"}},
      {kExportTypeHtmlTable, false, false, {a, "</tr>", b, "</tr>", "</ul></table></div>"}},
      {kExportTypeHtmlSimple, true, true, {sa, "Daily news", " ** Rating: 7 **", sb, "</ul>"}},
      {kExportTypeHtmlSimple, true, false, {sa, "Daily news", sb, "</ul>"}},
      {kExportTypeHtmlSimple, false, true, {sa, " ** Rating: 7 **", sb, "</ul>"}},
      {kExportTypeHtmlSimple, false, false, {sa, sb, "</ul>"}},
      {kExportTypeAscii, true, true, {pa + si + " 7", pb + no_si + " 0"}},
      {kExportTypeAscii,
       true,
       false,
       {pa + " Daily news", "News" + std::string(27, ' ') + "http://b.example/"}},
      {kExportTypeAscii, false, true, {pa + " 7", pb + " 0"}},
      {kExportTypeAscii,
       false,
       false,
       {std::string(pa.substr(0, pa.find_last_not_of(' ') + 1)),
        std::string(pb.substr(0, pb.find_last_not_of(' ') + 1))}},
      {kExportTypeCommaDelimited,
       true,
       true,
       {R"("News","http://a.example/","Alpha","Daily news",7)",
        R"("News","http://b.example/","","",0)"}},
      {kExportTypeCommaDelimited,
       true,
       false,
       {R"("News","http://a.example/","Alpha","Daily news")",
        R"("News","http://b.example/","","")"}},
      {kExportTypeCommaDelimited,
       false,
       true,
       {R"("News","http://a.example/","Alpha",7)", R"("News","http://b.example/","",0)"}},
      {kExportTypeCommaDelimited,
       false,
       false,
       {R"("News","http://a.example/","Alpha")", R"("News","http://b.example/","")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " site " + std::to_string(c.site_info) + " rating " +
                 std::to_string(c.ratings));
    ExportSettings s = FixtureSettings(c.type);
    s.site_info = c.site_info;
    s.ratings = c.ratings;
    std::vector<ExportLocation> two = FixtureLocations();
    // Drops the fixture's last location, leaving a and b, both in the News category.
    two.pop_back();
    WriterRun run;
    RunWriter(run, s, two);
    const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
    // HTML pages carry a header and a trailer, so only the block is searched for. The text types
    // write nothing but location lines, so the whole file must equal the block.
    if (IsHtml(*ExportTypeOf(c.type))) {
      EXPECT_TRUE(HasBlock(lines, c.block)) << run.file("SITLEXP.HTM");
    } else {
      EXPECT_EQ(lines, c.block);
    }
  }
}

TEST(ExportWriter, EmptyLocationFileWritesHeaderAndTrailerOnly) {
  WriterRun table;
  RunWriter(table, FixtureSettings(kExportTypeHtmlTable), {});
  // A run with no location answers 2, like a failed run. The table still writes its header, the
  // index jump and its trailer, but no "<h2>Index" section.
  EXPECT_EQ(table.response(), 2);
  const std::vector<std::string> expected = {
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=utf-8\"><title>My Links</title></head><body>",
      "<!-- head2 -->",
      "<!-- head -->",
      "<marquee><center><h3>Site List Generated by Siteloft on January 1, 2000</h3><center>"
      "</marquee>",
      "<h6><a href=\"#URLIndex\">Jump to Index</a></h6><hr>",
      "</ul>",
      "<p>Bye</p>",
      "<br><hr>",
      "</body></html>"};
  EXPECT_EQ(Lines(table.file("SITLEXP.HTM")), expected);

  WriterRun frame;
  RunWriter(frame, FixtureSettings(kExportTypeHtmlFrame), {});
  EXPECT_EQ(frame.response(), 2);
  // The frame set opens its main page and its bottom page but no contents page. The main page
  // stays empty because no section reached it.
  EXPECT_EQ(frame.sinks.opened,
            (std::vector<std::string>{"SITLEXP.HTM", "SITLEXPm.htm", "SITLEXPb.htm"}));
  EXPECT_EQ(frame.file("SITLEXPm.htm"), "");
  EXPECT_EQ(frame.file("SITLEXPb.htm"), Golden("frame_b.htm"));
  const std::vector<std::string> lines = Lines(frame.file("SITLEXP.HTM"));
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"</body>", "</noframes>", "</frameset>", "</html>"}));
  EXPECT_EQ(CountStarting(lines, "<h2>Index"), 0);
}

// One run of the section rules. headings counts both the section headings and their index entries,
// and response defaults to 1.
struct SectionCase {
  std::string name;
  std::string_view type;
  std::string categories = "All";
  std::string category;
  std::vector<std::string> location_categories;
  int headings;
  std::int32_t response = 1;
};

// A new section starts whenever the category differs exactly from the one before it. In "case
// changes under selected", the selection matches "NEWS" without case and drops Mail, leaving news,
// News, news, News, which means four changes and four headings. Had Mail been kept, there would
// have been five.
TEST(ExportWriter, SectionsFollowRecordOrderAndExactCategories) {
  const std::vector<SectionCase> cases = {
      {"selected without a match", kExportTypeHtmlTable, "Selected", "Sports", {"News", "Mail"}, 0},
      {"selected without a match, simple",
       kExportTypeHtmlSimple,
       "Selected",
       "Sports",
       {"News", "Mail"},
       0},
      {"record order", kExportTypeHtmlTable, "All", "", {"News", "Mail", "News"}, 3},
      {"record order, simple", kExportTypeHtmlSimple, "All", "", {"News", "Mail", "News"}, 3},
      {"record order, frame", kExportTypeHtmlFrame, "All", "", {"News", "Mail", "News"}, 3},
      {"case changes under selected",
       kExportTypeHtmlTable,
       "Selected",
       "NEWS",
       {"news", "News", "news", "Mail", "News"},
       4},
      {"blank categories first", kExportTypeHtmlTable, "All", "", {"", "", "News"}, 1},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExportSettings s = FixtureSettings(c.type);
    s.categories = c.categories;
    s.category = c.category;
    std::vector<ExportLocation> locations;
    for (const std::string& cat : c.location_categories) {
      locations.push_back(
          {"http://" + std::to_string(locations.size()) + ".example/", "D", cat, 1, "http", ""});
    }
    WriterRun run;
    RunWriter(run, s, locations);
    EXPECT_EQ(run.response(), c.response);
    const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
    EXPECT_EQ(CountStarting(lines, "<h3><a name=\"URL"), c.headings);
    EXPECT_EQ(CountStarting(lines, "<li><a href=\"#URL"), c.headings);
  }
}

TEST(ExportWriter, BlankCategoryLaterGetsEmptyHeadingAndNoCategoryContentsLine) {
  std::vector<ExportLocation> locations = {{"http://x/", "X", "", 0, "", ""},
                                           {"http://y/", "Y", "News", 0, "", ""},
                                           {"http://z/", "Z", "", 0, "", ""}};
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeHtmlFrame), locations);
  const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
  // The first location stands before any heading.
  const auto first =
      std::find(lines.begin(), lines.end(), "<tr><td><li><a href=\"http://x/\">X</a></li></td>");
  const auto heading =
      std::find(lines.begin(), lines.end(), "<h3><a name=\"URL1\">Latest News</a></h3>");
  EXPECT_LT(first, heading);
  // A blank category that follows a named one does open a section, with an empty heading. In the
  // contents page it is listed as "No Category".
  EXPECT_TRUE(HasBlock(lines, {"<h3><a name=\"URL2\"></a></h3>"}));
  EXPECT_EQ(Lines(run.file("SITLEXPc.htm"))[3],
            "<tr><td><a href=\"SITLEXP1.htm\">No Category</a></td></tr>");
}

TEST(ExportWriter, BlankDescriptionBecomesLinkTextInHtmlOnly) {
  std::vector<ExportLocation> one = {{"http://q/", "", "News", 0, "", ""}};
  WriterRun html, csv, ascii;
  RunWriter(html, FixtureSettings(kExportTypeHtmlSimple), one);
  RunWriter(csv, FixtureSettings(kExportTypeCommaDelimited), one);
  RunWriter(ascii, FixtureSettings(kExportTypeAscii), one);
  EXPECT_TRUE(
      HasBlock(Lines(html.file("SITLEXP.HTM")), {"<li><a href=\"http://q/\">http://q/</a></li>"}));
  EXPECT_EQ(csv.file("SITLEXP.HTM"), "\"News\",\"http://q/\",\"\",\"\",0\r\n");
  // Fixed columns keep the blank title as 100 blanks at offset 287. The line is not cut there
  // because the site information and rating columns follow it.
  EXPECT_EQ(ascii.file("SITLEXP.HTM").substr(287, 100), std::string(100, ' '));
}

TEST(ExportWriter, TitleKeyIgnoresCaseButPageHeadScanStopsOnExactName) {
  // Stored under a lower-case category. Get upper-cases both key parts, so "_Before All" still
  // finds the title. Scan compares the stored category exactly, so the Before Category snippet
  // stays out.
  MemorySnippets snippets;
  snippets.Put("_before all", "Replace Title", "Lower Title");
  snippets.Put("_before all", "Before Category", "<!-- not written -->");
  MemoryLocationSource source(FixtureLocations());
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeHtmlTable), source, snippets);
  const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
  EXPECT_EQ(lines[0],
            std::string("<html><head>") + kUtf8Meta + "<title>Lower Title</title></head><body>");
  EXPECT_EQ(run.file("SITLEXP.HTM").find("not written"), std::string::npos);
}

// Twelve sections: the first goes to the m page and the rest to pages 1 to 11. Two-digit numbers
// take the place of the stem's last letter ("SITLEX10.htm"). The contents and bottom pages are
// opened only after the walk.
TEST(ExportWriter, TwelveFrameSectionsNameTheirPages) {
  std::vector<ExportLocation> locations;
  for (int i = 0; i < 12; ++i) {
    locations.push_back(
        {"http://" + std::to_string(i) + "/", "", "C" + std::to_string(i), 0, "", ""});
  }
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeHtmlFrame), locations);
  EXPECT_EQ(run.response(), 1);
  const std::vector<std::string> expected = {
      "SITLEXP.HTM",  "SITLEXPm.htm", "SITLEXP1.htm", "SITLEXP2.htm", "SITLEXP3.htm",
      "SITLEXP4.htm", "SITLEXP5.htm", "SITLEXP6.htm", "SITLEXP7.htm", "SITLEXP8.htm",
      "SITLEXP9.htm", "SITLEX10.htm", "SITLEX11.htm", "SITLEXPc.htm", "SITLEXPb.htm"};
  EXPECT_EQ(run.sinks.opened, expected);
  EXPECT_TRUE(run.sinks.open_now.empty());
}

TEST(ExportWriter, FramePagesGoBesideTheExportFileAndLinkByBaseName) {
  ExportSettings s = FixtureSettings(kExportTypeHtmlFrame);
  s.name = "web/list.htm";
  WriterRun run;
  RunWriter(run, s, FixtureLocations());
  EXPECT_EQ(run.sinks.opened,
            (std::vector<std::string>{"web/list.htm", "web/list_m.htm", "web/list_1.htm",
                                      "web/list_c.htm", "web/list_b.htm"}));
  const std::vector<std::string> lines = Lines(run.file("web/list.htm"));
  // Equal positions mean the first frame on the frame-set line is the contents page. Its src also
  // names it without the "web/" directory.
  EXPECT_EQ(lines[1].find("<frame src=\"list_c.htm\""), lines[1].find("<frame src="));
  EXPECT_TRUE(HasBlock(Lines(run.file("web/list_c.htm")),
                       {"<tr><td><a href=\"list_m.htm\">News</a></td></tr>",
                        "<tr><td><a href=\"list_1.htm\">Mail</a></td></tr>"}));
}

// Faults of the old writer, each with the smallest fixture that shows it.

TEST(ExportWriterFaults, LongMemosAndTheAsciiRatingComeOutWhole) {
  const std::string info(1000, 'i');
  // "<p>" + 994 + "</p>" makes a 1001-character snippet line, and the site information is 1000
  // characters. Both must come out in one piece.
  const std::string snippet = "<p>" + std::string(994, 's') + "</p>";
  MemorySnippets snippets;
  snippets.Put("News", "Before Category", snippet);
  std::vector<ExportLocation> one = {{"http://a/", "A", "News", 9, "", info}};
  {
    MemoryLocationSource source(one);
    WriterRun run;
    RunWriter(run, FixtureSettings(kExportTypeHtmlTable), source, snippets);
    const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
    EXPECT_TRUE(HasBlock(lines, {snippet}));
    EXPECT_TRUE(HasBlock(lines, {"<td>" + info + "</td>"}));
  }
  {
    MemoryLocationSource source(one);
    WriterRun run;
    RunWriter(run, FixtureSettings(kExportTypeAscii), source, snippets);
    const std::string line = Lines(run.file("SITLEXP.HTM"))[0];
    // Site information fills offsets 388 to 1387, a blank follows, and the rating stands alone at
    // offset 1389.
    EXPECT_EQ(line.substr(388, 1000), info);
    EXPECT_EQ(line.substr(1389), "9");  // column 1390
  }
}

// An RFC 4180 reader of one line, for reading exports back.
std::vector<std::string> ReadCsvLine(const std::string& line) {
  // Starts with one empty field, so an empty line reads as one empty field. Commas, CR and LF
  // inside quotes stay part of the field, and a doubled quote inside quotes yields one quote.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(ExportWriterFaults, CsvQuotesAreDoubledAndReadBackAsOneField) {
  std::vector<ExportLocation> one = {
      {"http://a/?q=\"x\"", "Say \"hi\", then go", "News", 3, "", "two\r\nlines"}};
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeCommaDelimited), one);
  std::string file = run.file("SITLEXP.HTM");
  ASSERT_GE(file.size(), 2u);
  // Strips only the final CR LF. Lines() is not used because it would split at the CR LF inside
  // the quoted field.
  file.resize(file.size() - 2);  // the line end
  EXPECT_EQ(ReadCsvLine(file),
            (std::vector<std::string>{"News", "http://a/?q=\"x\"", "Say \"hi\", then go",
                                      "two\r\nlines", "3"}));
}

TEST(ExportWriterFaults, FieldValuesAreEscapedInHtmlAndSnippetsAreNot) {
  // The stored title holds "&amp;" as literal text, so escaping it once gives "&amp;amp;".
  std::vector<ExportLocation> one = {{"http://a/\"><script>x</script>",
                                      "<script>alert(1)</script> &amp;", "A<B>", 0, "",
                                      "<b>info</b>"}};
  MemorySnippets snippets;
  snippets.Put("A<B>", "Before Category", "<b>raw</b>");
  MemoryLocationSource source(one);
  WriterRun run;
  RunWriter(run, FixtureSettings(kExportTypeHtmlFrame), source, snippets);
  const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
  EXPECT_TRUE(
      HasBlock(lines, {"<tr><td><li><a href=\"http://a/&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">"
                       "&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp;</a></li></td>",
                       "<td>&lt;b&gt;info&lt;/b&gt;</td>"}));
  EXPECT_TRUE(HasBlock(lines, {"<b>raw</b>"}));
  // The category is escaped in its heading, its index entry and the m page's title, while the
  // snippet filed under it stays raw.
  EXPECT_TRUE(HasBlock(lines, {"<h3><a name=\"URL1\">A&lt;B&gt;</a></h3>"}));
  EXPECT_TRUE(HasBlock(lines, {"<li><a href=\"#URL1\">A&lt;B&gt;</a></li>"}));
  EXPECT_EQ(Lines(run.file("SITLEXPm.htm"))[0],
            std::string("<html><head>") + kUtf8Meta + "<title>A&lt;B&gt;</title></head><body>");
  EXPECT_EQ(run.file("SITLEXP.HTM").find("<script>"), std::string::npos);
}

TEST(ExportWriterFaults, UnknownOrBlankTypeTouchesNoFile) {
  // None of these strings is accepted as a type. Begin refuses before opening either the source or
  // any page, and leaves the reason in problem.
  for (std::string type : {"", "HTML", "html - table", "Excel"}) {
    SCOPED_TRACE(type);
    MemoryLocationSource source(FixtureLocations());
    MemorySnippets snippets;
    WriterRun run;
    RunWriter(run, FixtureSettings(type), source, snippets);
    EXPECT_EQ(run.begin, StepResult::kFailed);
    EXPECT_EQ(run.response(), 2);
    EXPECT_FALSE(run.problem.empty());
    EXPECT_TRUE(run.sinks.opened.empty());
    EXPECT_EQ(source.opens, 0);
  }
}

TEST(ExportWriterFaults, ZeroTotalWithALocationAddedBeforeTheFirstRead) {
  MemoryLocationSource source({});
  // The total is taken at Open while the list is still empty. The late location is added after
  // that, so the run reads one location against a total of 0.
  source.before_first_read = [](std::vector<ExportLocation>& l) {
    l.push_back({"http://late/", "Late", "News", 0, "", ""});
  };
  MemorySnippets snippets;
  MemorySinks sinks;
  ExportWriter w(source, snippets, sinks, {});
  ASSERT_EQ(w.Begin(FixtureSettings(kExportTypeHtmlTable)), StepResult::kMore);
  EXPECT_EQ(w.bytes_total(), 0);
  // A zero total gives 100 percent rather than a division by zero.
  EXPECT_EQ(PercentOf(w.bytes_read(), w.bytes_total()), 100);
  EXPECT_EQ(w.Step(1000), StepResult::kDone);
  w.Finish();
}

TEST(ExportWriterFaults, AFramePageThatDoesNotOpenEndsTheRunAfterTheTrailer) {
  WriterRun run;
  // The second section's page (Mail) refuses to open. The run answers 2, the sink's error text
  // becomes the problem, and nothing is opened after it.
  run.sinks.fail_open.insert("SITLEXP1.htm");
  RunWriter(run, FixtureSettings(kExportTypeHtmlFrame), FixtureLocations());
  EXPECT_EQ(run.response(), 2);
  EXPECT_EQ(run.problem, "Access Denied");
  // Nothing opened after the failure; the export file is a whole page.
  EXPECT_EQ(run.sinks.opened,
            (std::vector<std::string>{"SITLEXP.HTM", "SITLEXPm.htm", "SITLEXP1.htm"}));
  const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
  EXPECT_EQ(lines.back(), "</html>");
  // The index lists only News, the section that was written, and the list is still closed off.
  EXPECT_TRUE(HasBlock(lines, {"<li><a href=\"#URL1\">News</a></li>", "</ul>"}));
  EXPECT_TRUE(run.sinks.open_now.empty());
}

// A read error ends the walk where it is: the pages are closed off as at
// the end, but a run that did not read every location never answers 1.
TEST(ExportWriterFaults, AReadErrorEndsTheWalkWithoutAnsweringCompleted) {
  struct Case {
    std::string_view type;
    int fail_at;
    int written;                     // location lines in the export file
    std::vector<std::string> pages;  // opened, in order
  };
  // A read failing at location 0 writes nothing, opens no contents page and leaves out the index.
  // Failing at 2 writes two locations, and the frame set then also opens its contents page before
  // the bottom page. Either way the source is closed once.
  const std::vector<Case> cases = {
      {kExportTypeHtmlTable, 0, 0, {"SITLEXP.HTM"}},
      {kExportTypeHtmlTable, 2, 2, {"SITLEXP.HTM"}},
      {kExportTypeHtmlFrame, 0, 0, {"SITLEXP.HTM", "SITLEXPm.htm", "SITLEXPb.htm"}},
      {kExportTypeHtmlFrame, 2, 2, {"SITLEXP.HTM", "SITLEXPm.htm", "SITLEXPc.htm", "SITLEXPb.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " fails at " + std::to_string(c.fail_at));
    MemoryLocationSource source(FixtureLocations());
    source.fail_at = c.fail_at;
    MemorySnippets snippets;
    PutFixtureSnippets(snippets);
    WriterRun run;
    RunWriter(run, FixtureSettings(c.type), source, snippets);
    EXPECT_EQ(run.response(), 2);
    EXPECT_EQ(run.sinks.opened, c.pages);
    EXPECT_TRUE(run.sinks.open_now.empty());
    EXPECT_EQ(source.closes, 1);
    const std::vector<std::string> lines = Lines(run.file("SITLEXP.HTM"));
    EXPECT_EQ(CountStarting(lines, "<tr><td><li>"), c.written);
    EXPECT_EQ(CountStarting(lines, "<h2>Index"), c.written == 0 ? 0 : 1);
    EXPECT_EQ(lines.back(), c.type == kExportTypeHtmlFrame ? "</html>" : "</body></html>");
  }
}

TEST(ExportWriterFaults, AFailedLineIsReportedAndTheRunGoesOn) {
  WriterRun run;
  // The third Add overall fails. The fixed-columns file has no header, so that is the third
  // location's line. The failure is reported, the run still answers 1, and two lines remain.
  run.sinks.fail_add_at = 3;
  RunWriter(run, FixtureSettings(kExportTypeAscii), FixtureLocations());
  EXPECT_EQ(run.response(), 1);
  EXPECT_EQ(run.reports, (std::vector<std::string>{"Error adding to SITLEXP.HTM: Disk Full"}));
  EXPECT_EQ(Lines(run.file("SITLEXP.HTM")).size(), 2u);
}

TEST(ExportWriter, StepStopsOnceTheBudgetIsRead) {
  // Each location reads as 397 bytes. The counts fit a budget counted afresh in each Step: a step
  // writes the location in hand and reads on until it has read 397, 794, then 1191 bytes. That
  // gives three lines, then three more, then the seventh line and the end.
  std::vector<ExportLocation> seven(7, FixtureLocations()[0]);
  MemoryLocationSource source(seven);
  MemorySnippets snippets;
  MemorySinks sinks;
  ExportWriter w(source, snippets, sinks, {});
  ASSERT_EQ(w.Begin(FixtureSettings(kExportTypeCommaDelimited)), StepResult::kMore);
  EXPECT_EQ(w.Step(1000), StepResult::kMore);
  EXPECT_EQ(Lines(sinks.files["SITLEXP.HTM"]).size(), 3u);
  EXPECT_EQ(w.Step(1000), StepResult::kMore);
  EXPECT_EQ(w.Step(1000), StepResult::kDone);
  w.Finish();
  EXPECT_EQ(Lines(sinks.files["SITLEXP.HTM"]).size(), 7u);
  EXPECT_EQ(source.closes, 1);
}

}  // namespace
}  // namespace sitlog

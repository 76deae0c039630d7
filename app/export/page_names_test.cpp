// Names of export files: the stem of the frame pages, the page names, the
// names a set could take, and the export window's rule for typed names.

#include "app/export/page_names.h"

#include <gtest/gtest.h>

namespace sitlog {
namespace {

// Each case checks the stem, the folder split and the contents page's full path together, so a
// folder with a dot in it (/tmp/a.b/) must neither shorten the stem nor move the split.
TEST(PageNames, StemFolderAndPages) {
  struct Case {
    std::string name, stem, folder;
  };
  // The last two cases count characters, not bytes: "résumé" is six characters in eight bytes and
  // gets a "_", while the eleven-character "Übersichten" loses one.
  const std::vector<Case> cases = {
      {"SITLEXP.HTM", "SITLEXP", ""},
      {"MYBOOKMARKS.HTM", "MYBOOKMARK", ""},
      {"LIST", "LIST_", ""},
      {"web/list.htm", "list_", "web/"},
      {"/tmp/a.b/list.htm", "list_", "/tmp/a.b/"},
      {"C:\\WEB\\LIST.HTM", "LIST_", "C:\\WEB\\"},
      {".htm", "_", ""},
      {"résumé.htm", "résumé_", ""},  // characters, not bytes
      {"Übersichten.htm", "Übersichte", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FrameStem(c.name), c.stem);
    EXPECT_EQ(SplitExportName(c.name).folder, c.folder);
    EXPECT_EQ(FramePagePath(c.name, FramePageName(c.stem, FramePage::kContents)),
              c.folder + c.stem + "c.htm");
  }
}

// SITLEXP has seven characters, so pages 1 to 9 keep it whole and 10 on drop its last character,
// which leaves eight characters before ".htm" for both 9 and 10.
TEST(PageNames, SectionPagesShortenTheStemFromTen) {
  EXPECT_EQ(FrameSectionPageName("SITLEXP", 0), "SITLEXPm.htm");
  EXPECT_EQ(FrameSectionPageName("SITLEXP", 1), "SITLEXP1.htm");
  EXPECT_EQ(FrameSectionPageName("SITLEXP", 9), "SITLEXP9.htm");
  EXPECT_EQ(FrameSectionPageName("SITLEXP", 10), "SITLEX10.htm");
  EXPECT_EQ(FrameSectionPageName("SITLEXP", 11), "SITLEX11.htm");
  EXPECT_EQ(FramePageName("SITLEXP", FramePage::kBanner), "SITLEXPb.htm");
}

// "abcdefg12.htm" is true because the stem abcdefg12 shortens to abcdefg1, whose section page 2
// has that same name; "abcdefg09.htm" likewise matches section 9 of abcdefg0, while the upper-case
// ".HTM" never matches.
TEST(PageNames, ExportNamesThatTheirOwnSetWouldTake) {
  struct Case {
    std::string name;
    bool own;
  };
  const std::vector<Case> cases = {
      {"mylinksc.htm", true},  {"SITLEXP1.htm", true},   {"web/SITLEXPm.htm", true},
      {"SITLEXPb.htm", true},  {"SITLEXP.HTM", false},   {"SITLEXP1.HTM", false},
      {"SITLEXPx.htm", false}, {"mylinks.htm", false},   {"abcdefg12.htm", true},
      {"abcdefg9.htm", true},  {"abcdefg09.htm", true},  {"/x/abcdefgc.htm", true},
      {"abcdefgh.htm", false}, {"/x/list_c.htm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExportNameIsOwnFramePage(c.name), c.own);
  }
}

// Lower case reaches only the base name, and a dot in the folder (/tmp/a.b/) does not count as an
// extension.
TEST(PageNames, CompleteExportNameWorksOnTheBaseName) {
  struct Case {
    std::string typed, type, expected;
  };
  const std::vector<Case> cases = {
      {"list", "HTML - Table", "list.htm"},
      {"List", "ASCII", "list.txt"},
      {"List", "Comma-Delimited", "list.txt"},
      {"My.File.HTM", "HTML - Table", "My.File.HTM"},
      {"/home/Ann/List", "HTML - Frame", "/home/Ann/list.htm"},
      {"/tmp/a.b/List", "HTML - Simple", "/tmp/a.b/list.htm"},
      {"C:\\Web\\Links", "HTML - Table", "C:\\Web\\links.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CompleteExportName(c.typed, c.type), c.expected);
  }
}

// An empty type is a problem; "mylinksc.htm" is refused for a frame set because its stem mylinks
// makes that very contents page, and the same name passes for a table export.
TEST(PageNames, SettingsProblems) {
  ExportSettings s;
  s.name = "SITLEXP.HTM";
  s.type = std::string(kDefaultExportType);
  EXPECT_EQ(ExportSettingsProblem(s), "");
  s.type = "";
  EXPECT_NE(ExportSettingsProblem(s), "");
  s.type = "HTML - Frame";
  s.name = "mylinksc.htm";
  EXPECT_NE(ExportSettingsProblem(s), "");
  s.type = "HTML - Table";  // only a frame set has pages of its own
  EXPECT_EQ(ExportSettingsProblem(s), "");
}

}  // namespace
}  // namespace sitlog

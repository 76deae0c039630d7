// The shared data fixture: what it seeds lands in the real files, and a
// dump tells two files apart exactly when a byte of a record differs.

#include "app/data/sample_data_for_test.h"

#include <gtest/gtest.h>

#include <string>

#include "app/data/test_environment_for_test.h"

namespace sitlog {
namespace {

// Each search restarts one byte past the last match, so overlapping occurrences are counted too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SampleDataTest, SeedsEveryTableIntoItsFile) {
  testing::TestEnvironment env;
  const testing::SampleData data = testing::SampleDatabase();
  testing::Seed(data);
  struct Case {
    const GlobalFile* file;
    std::size_t rows;
  };
  for (const Case& c :
       {Case{&SITLOG(), data.locations.size()}, Case{&Categories(), data.categories.size()},
        Case{&CatHTML(), data.snippets.size()}, Case{&HistoryFile(), data.history.size()}}) {
    // Relies on every record after the first opening a dumped line with "@". Three seeded rows
    // therefore give two "\n@" and a count of three, while an empty table would also count as one.
    EXPECT_EQ(Count(testing::DumpFile(*c.file), "\n@") + 1, static_cast<int>(c.rows))
        << c.file->label();
  }
  const std::string locations = testing::DumpFile(SITLOG());
  // The whole block of one seeded location is looked up at once, with its two-space indent and the
  // memo last, so both the values and their order in the dump are checked.
  EXPECT_NE(locations.find("  URL:LOCATION = https://www.debian.org/\n"
                           "  URL:DESCRIPTION = Debian\n"
                           "  URL:CATEGORY = Software\n"
                           "  URL:RATING = 9\n"
                           "  URL:KEYWORD = https:\n"
                           "  memo = The universal OS.\n"),
            std::string::npos)
      << locations;
  EXPECT_NE(testing::DumpFile(HistoryFile()).find("  HIS:DATE = 82533\n"), std::string::npos);
}

TEST(SampleDataTest, DumpsDifferExactlyWhenTheBytesDo) {
  struct Case {
    std::string name;
    testing::SampleLocation changed;
    bool same;
  };
  // Each changed case differs from this row in exactly one byte-level detail: a rating, a trailing
  // newline on the memo, or a tab in the description.
  const testing::SampleLocation base{"http://a.example/", "Alpha", "News", 3, "http:", "x"};
  const Case cases[] = {
      {"the same row", base, true},
      {"a rating", {"http://a.example/", "Alpha", "News", 4, "http:", "x"}, false},
      {"a memo byte", {"http://a.example/", "Alpha", "News", 3, "http:", "x\n"}, false},
      {"a control byte in a text",
       {"http://a.example/", "Alpha\t", "News", 3, "http:", "x"},
       false},
  };
  testing::TestEnvironment env;
  testing::SeedLocations({base});
  const std::string before = testing::DumpFile(SITLOG());
  for (const Case& c : cases) {
    // A nested environment switches to a fresh folder, so each case's file holds only its one row.
    // Its destructor restores the current directory to `env`'s folder, and `before` was taken
    // there.
    testing::TestEnvironment other;
    testing::SeedLocations({c.changed});
    // Comparing whole dumps requires that the dump keeps control bytes such as the tab and newline
    // instead of trimming them.
    EXPECT_EQ(testing::DumpFile(SITLOG()) == before, c.same) << c.name;
  }
}

}  // namespace
}  // namespace sitlog

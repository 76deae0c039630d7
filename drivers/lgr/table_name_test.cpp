/*
 * Checks splitting, expansion and the answered name against a temporary folder made the current
 * folder, and checks which disk names LgrExpandDiskName refuses with 45.
 */
#include "drivers/lgr/table_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "os/test_temp_folder.h"

namespace lgr {
namespace {

// Makes `path` the current folder for its own lifetime, so that relative names expand inside the
// temporary folder, and returns to the old folder when it is destroyed.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) {
    char buf[4096];
    // If the current folder cannot be read, "/" is restored instead.
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(0, chdir(path.c_str()));
  }
  ~CurrentFolder() { (void)!chdir(old_.c_str()); }

 private:
  std::string old_;
};

TEST(LgrTableNameTest, SplitExpandAndAnswer) {
  os::TestTempFolder folder;
  CurrentFolder here(folder.path());
  struct Case {
    const char* name;
    const char* full;  // relative to the current folder
    const char* table;
    const char* answer;
  };
  // ".LGR" is added only when the last component has no extension: "Data.Db" and "file." keep
  // theirs. A backslash in the disk name comes out as "/".
  const Case cases[] = {
      {"URL_L", "URL_L.LGR", "UNNAMED", "URL_L.LGR"},
      {"Data.Db\\!Mixed_Case", "Data.Db", "MIXED_CASE", "Data.Db\\!MIXED_CASE"},
      {"sub\\Base\\!t\\!u", "sub/Base.LGR", "T\\!U", "sub/Base.LGR\\!T\\!U"},
      {"file.\\!x", "file.", "X", "file.\\!X"},
  };
  for (const Case& c : cases) {
    const LgrTableName split = LgrSplitTableName(c.name);
    EXPECT_EQ(c.table, split.table) << c.name;
    std::string full;
    ASSERT_EQ(0, LgrExpandDiskName(split.disk_name, &full)) << c.name;
    EXPECT_EQ(folder.path() + "/" + c.full, full) << c.name;
    EXPECT_EQ(folder.path() + "/" + c.answer, LgrOpenedTableName(full, split.table)) << c.name;
  }
}

TEST(LgrTableNameTest, NamesTheSystemCannotTakeGive45) {
  std::string full = "x";
  // A failure also clears the output, which is why `full` becomes empty.
  EXPECT_EQ(45, LgrExpandDiskName("", &full));
  EXPECT_EQ("", full);
  EXPECT_EQ(45, LgrExpandDiskName("   ", &full));
  // 5001 bytes goes past PATH_MAX.
  EXPECT_EQ(45, LgrExpandDiskName("/" + std::string(5000, 'a'), &full));
  const std::string part(100, 'a');
  // Three components of 100 bytes each are accepted; only the total length is limited.
  EXPECT_EQ(0, LgrExpandDiskName("/tmp/" + part + "/" + part + "/" + part,
                                 &full));  // no short-name limit
}

}  // namespace
}  // namespace lgr

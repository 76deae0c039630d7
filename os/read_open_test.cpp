// An open for reading through the real layer: read-only whatever share it
// asks, and nothing of it left once it ends, so that a user's input (an
// import source, a program file among them) is never held for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "os/file_layer.h"
#include "os/open_descriptors_for_test.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

class ReadOpenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  // Writes the file through the layer, as the program writes its own: a
  // descriptor open for writing is then kept for the file's next open.
  void WriteThroughLayer(const std::string& path, const std::string& bytes) {
    std::unique_ptr<File> f;
    ASSERT_EQ(0, FileLayer::Default()->CreateOrEmpty(path, Share::kDenyNone, &f));
    ASSERT_EQ(0, f->WriteAt(0, bytes.data(), bytes.size()));
  }
  TestTempFolder folder_;
};

TEST_F(ReadOpenTest, AReadOpenIsReadOnlyWhateverItsShareAndLetsGoWhenItEnds) {
  const struct {
    Share share;
    const char* name;
  } cases[] = {{Share::kDenyNone, "deny none"},
               {Share::kDenyWrite, "deny write"},
               {Share::kDenyAll, "deny all"}};
  const std::string path = folder_ / "input.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteThroughLayer(path, "some input");
    std::unique_ptr<File> f;
    ASSERT_EQ(0, FileLayer::Default()->Open(path, Access::kRead, c.share, &f));
    EXPECT_EQ(std::vector<int>{O_RDONLY}, AccessOfDescriptorsOn(path));
    char buf[4];
    std::size_t got = 0;
    ASSERT_EQ(0, f->ReadAt(0, buf, sizeof buf, &got));
    EXPECT_EQ(4u, got);
    f.reset();
    EXPECT_TRUE(AccessOfDescriptorsOn(path).empty());
  }
}

TEST_F(ReadOpenTest, AProgramFileReadThroughTheLayerStillRuns) {
  const std::string program = folder_ / "true-copy";
  std::ifstream in("/bin/true", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  WriteThroughLayer(program, bytes.str());
  ASSERT_EQ(0, ::chmod(program.c_str(), 0755));
  std::unique_ptr<File> f;
  ASSERT_EQ(0, FileLayer::Default()->Open(program, Access::kRead, Share::kDenyWrite, &f));
  EXPECT_EQ(0, RunProgram(program));
  f.reset();
  EXPECT_EQ(0, RunProgram(program));
}

}  // namespace
}  // namespace os

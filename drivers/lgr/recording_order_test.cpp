// The order of the flushes a commit rests on, through the recording layer
// over the real one: a new file's name is durable before the first commit
// into it is done, and an INI file's new bytes are durable before the
// replace that puts them in place, which flushes the folder before the
// write returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "os/file_layer.h"
#include "os/profile.h"
#include "os/recording_file_layer.h"

namespace lgr::testing {
namespace {

using Flush = os::RecordingFileLayer::Flush;

// The place of the first flush of `kind` and `path`; the count when none.
std::size_t FirstOf(const std::vector<Flush>& flushes, Flush::Kind kind, const std::string& path) {
  return static_cast<std::size_t>(std::find(flushes.begin(), flushes.end(), Flush{kind, path}) -
                                  flushes.begin());
}

class RecordingOrderTest : public DispatchFixture {};

TEST_F(RecordingOrderTest, ANewFilesNameIsDurableBeforeTheFirstCommitIntoIt) {
  os::RecordingFileLayer recording;
  LgrEngine engine(&recording);
  const std::string path = folder_ / "new.lgr";
  di::FileInstance& table = Instance(DeclareSmall(), "new.lgr", &engine);
  Create(table);
  const std::vector<Flush> created = recording.Flushes();
  Open(table);
  AddSmall(table, "a", 1);
  Close(table);
  const std::vector<Flush> flushes = recording.Flushes();
  const std::size_t folder = FirstOf(flushes, Flush::kFolder, path);
  ASSERT_LT(folder, created.size());  // within the CREATE
  EXPECT_LT(folder, FirstOf(flushes, Flush::kFile, path));
  EXPECT_LT(FirstOf(flushes, Flush::kFile, path), flushes.size());  // the ADD's commit
  EXPECT_EQ(1, std::count(flushes.begin(), flushes.end(), Flush{Flush::kFolder, path}));
}

TEST_F(RecordingOrderTest, AnIniFilesNewBytesAreDurableBeforeTheReplaceThatEndsTheWrite) {
  os::RecordingFileLayer recording;
  os::FileLayer* before = os::SetCurrentFileLayer(&recording);
  const std::string path = std::filesystem::canonical(folder_.path()).string() + "/order.ini";
  ASSERT_EQ(0, os::WriteProfileString(path, "Section", "Key", "one"));
  recording.Clear();
  ASSERT_EQ(0, os::WriteProfileString(path, "Section", "Key", "two"));
  os::SetCurrentFileLayer(before);
  const std::vector<Flush> flushes = recording.Flushes();
  // The temporary file's own flush, then the replace's flush of the folder,
  // the last before the write returned.
  ASSERT_GE(flushes.size(), 2u);
  const auto file_flush = std::find_if(flushes.begin(), flushes.end(),
                                       [](const Flush& f) { return f.kind == Flush::kFile; });
  ASSERT_NE(file_flush, flushes.end());
  EXPECT_NE(file_flush->path, path);  // the temporary file, not the file in place
  const std::size_t replaced = FirstOf(flushes, Flush::kFolder, path);
  EXPECT_LT(static_cast<std::size_t>(file_flush - flushes.begin()), replaced);
  EXPECT_GE(replaced + 2, flushes.size());
}

}  // namespace
}  // namespace lgr::testing

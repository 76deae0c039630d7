// Replays the INI fuzz target's seed corpus (hand-made files and every
// input that ever made the target fail) in every build.

#include <gtest/gtest.h>

#include <filesystem>

#include "os/fuzz_corpus_for_test.h"
#include "os/profile_fuzz_entry.h"

namespace os {
namespace {

TEST(ProfileFuzzCorpusTest, ReplaysEverySeed) {
  EXPECT_GT(ReplayCorpus(std::filesystem::path(OS_FUZZ_CORPUS_DIR) / "profile", ProfileFuzzOne), 0);
}

}  // namespace
}  // namespace os

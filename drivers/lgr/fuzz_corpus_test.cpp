// Replays the fuzz targets' seed corpus (the golden fixtures and every input
// that ever made a target fail) in every build.

#include <gtest/gtest.h>

#include <filesystem>

#include "drivers/lgr/fuzz_entry.h"
#include "os/fuzz_corpus_for_test.h"

namespace lgr {
namespace {

int Replay(const char* target, int (*run)(const std::uint8_t*, std::size_t)) {
  return os::ReplayCorpus(std::filesystem::path(LGR_FUZZ_CORPUS_DIR) / target, run);
}

TEST(FuzzCorpusTest, ReplaysEverySeed) {
  EXPECT_GT(Replay("header", LgrFuzzHeader), 0);
  EXPECT_GT(Replay("page", LgrFuzzPage), 0);
  EXPECT_GT(Replay("stream", LgrFuzzStream), 0);
}

}  // namespace
}  // namespace lgr

// Replays the fuzz targets' seed corpus (the golden fixtures and every input
// that ever made a target fail) in every build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drivers/lgr/fuzz_entry.h"

namespace lgr {
namespace {

int Replay(const char* target, int (*run)(const std::uint8_t*, std::size_t)) {
  int n = 0;
  const std::filesystem::path dir = std::filesystem::path(LGR_FUZZ_CORPUS_DIR) / target;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(entry.path().string());
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++n;
  }
  return n;
}

TEST(FuzzCorpusTest, ReplaysEverySeed) {
  EXPECT_GT(Replay("header", LgrFuzzHeader), 0);
  EXPECT_GT(Replay("page", LgrFuzzPage), 0);
  EXPECT_GT(Replay("stream", LgrFuzzStream), 0);
}

}  // namespace
}  // namespace lgr

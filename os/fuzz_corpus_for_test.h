#pragma once
// For the tests that replay a fuzz target's seed corpus in every build.
// Test code only.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace os {

// Runs `run` on every file of `dir`, each under a trace naming it; the
// count of files run.
inline int ReplayCorpus(const std::filesystem::path& dir,
                        int (*run)(const std::uint8_t*, std::size_t)) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(entry.path().string());
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++n;
  }
  return n;
}

}  // namespace os

#pragma once
// What the unit tests of a fuzz target share: its seed corpus read from
// the source tree, and a short seeded run of random damage to the seeds,
// as a fuzzer would start. Longer runs are the libFuzzer targets' job.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace pegrl32::testkit {

// The bytes of every file in folder (the inputs that ever made the target
// fail, and the fixtures); empty when the folder cannot be read.
std::vector<QByteArray> readSeedCorpus(const QString& folder);

struct SeedDamage {
  std::uint32_t seed = 0;  // of the random sequence, so that a run repeats
  int rounds = 1000;       // damaged copies of each seed
  int wordBytes = 4;       // 2 or 4: the width of the words set to edges
  std::vector<std::uint32_t> edges;
};

// For each seed of at least 8 bytes, rounds copies damaged in 1 to 4
// places each (a flipped bit, a little-endian word set to one of the
// edges, or a cut), each handed to run.
void runDamagedSeeds(const std::vector<QByteArray>& seeds, const SeedDamage& damage,
                     const std::function<void(const QByteArray&)>& run);

}  // namespace pegrl32::testkit

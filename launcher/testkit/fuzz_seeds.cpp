/*
 * Loads a fuzz target's seed files in name order and replays each seed as many randomly damaged
 * copies, so tests can feed the target broken inputs that repeat from run to run.
 */
#include "launcher/testkit/fuzz_seeds.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <random>

namespace pegrl32::testkit {

std::vector<QByteArray> readSeedCorpus(const QString& folder) {
  std::vector<QByteArray> seeds;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) seeds.push_back(f.readAll());
  }
  return seeds;
}

void runDamagedSeeds(const std::vector<QByteArray>& seeds, const SeedDamage& damage,
                     const std::function<void(const QByteArray&)>& run) {
  // A single generator serves the whole run, so the same seed value and seed list give the same
  // damaged copies every time.
  std::mt19937 random(damage.seed);
  for (const QByteArray& seed : seeds) {
    if (seed.size() < 8) continue;
    for (int round = 0; round < damage.rounds; ++round) {
      QByteArray bytes = seed;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < changes; ++k) {
        // Seeds under 8 bytes are skipped and cuts keep at least 8 bytes, so with 4-byte words at
        // falls in 0 to 3 at worst and a word write stays inside the copy.
        const auto span = static_cast<quint32>(bytes.size() - damage.wordBytes);
        const int at = static_cast<int>(random() % span);
        switch (random() % 3) {
          case 0:
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
            break;
          case 1: {
            const std::uint32_t edge = damage.edges[random() % damage.edges.size()];
            if (damage.wordBytes == 2) {
              qToLittleEndian<quint16>(static_cast<quint16>(edge), bytes.data() + at);
            } else {
              qToLittleEndian<quint32>(edge, bytes.data() + at);
            }
            break;
          }
          default:
            // Cut lengths never fall below 8 bytes, whatever at is.
            bytes.truncate(std::max(8, at));
            break;
        }
      }
      run(bytes);
    }
  }
}

}  // namespace pegrl32::testkit

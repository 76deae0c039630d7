// Crash images of recorded commits: at every crash point of every scenario,
// on the image a killed process leaves and on those a power cut may leave,
// a fresh engine opens the file in read and in write access. Nothing
// committed is lost, nothing uncommitted appears (records and LastNumber are
// the old state or the new, the old when the commit point never reached the
// disk), reading through a journal shows what replay shows with the bytes
// untouched, and the file always checks clean; a second crash during the
// replay changes none of that. The same holds for a crash inside a write
// that the disk writes in 512- or 64-byte pieces (a torn write).
// LGR_CRASH_SUBSETS (all subsets up to this many loose writes),
// LGR_CRASH_SAMPLES and LGR_TORN_SAMPLES (0: every write torn) make longer
// runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "drivers/lgr/commit_fixture_for_test.h"
#include "drivers/lgr/crash_images.h"
#include "drivers/lgr/journal_check.h"
#include "os/recording_file_layer.h"

namespace lgr {
namespace {

using testing::Model;
using testing::OpenTree;

constexpr char kPath[] = "crash.lgr";

struct Change {
  std::string key;
  std::optional<std::string> data;  // none: delete
};
using Batch = std::vector<Change>;

struct Scenario {
  const char* name;
  Batch setup;
  std::vector<Batch> commits;
};

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%05d", i);
  return buf;
}

Batch Range(int from, int to, std::size_t size, char fill, int step = 1) {
  Batch b;
  for (int i = from; i < to; i += step) b.push_back({Key(i), std::string(size, fill)});
  return b;
}
Batch Deletes(int from, int to) {
  Batch b;
  for (int i = from; i < to; ++i) b.push_back({Key(i), std::nullopt});
  return b;
}
Batch Join(Batch a, const Batch& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::size_t EnvOr(const char* name, std::size_t fallback) {
  if (const char* v = std::getenv(name)) return static_cast<std::size_t>(std::atol(v));
  return fallback;
}

// Applies a batch and takes one number, as an ADD would.
void Apply(LgrBTreeFile& f, Model* model, const Batch& batch) {
  std::uint8_t number[4];
  ASSERT_EQ(LgrBeginWriteAccess(f), 0);
  ASSERT_EQ(LgrNextNumber(f, number), 0);
  for (const Change& c : batch) {
    if (c.data) {
      ASSERT_EQ(testing::Put(f, c.key, *c.data), 0);
      (*model)[c.key] = *c.data;
    } else {
      ASSERT_EQ(testing::Erase(f, c.key), 0);
      model->erase(c.key);
    }
  }
}

struct State {
  Model records;
  std::uint32_t last_number;
};

class CrashChecker {
 public:
  explicit CrashChecker(const std::vector<State>& states) : states_(states) {}

  // Opens the image in read and in write access and compares with state j,
  // or with state j or j + 1 when `either` (a crash inside a commit-point
  // write), the same one in both accesses.
  void Verify(const std::string& bytes, std::size_t j, const std::string& where,
              bool either = false) {
    SCOPED_TRACE(where);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto problems = LgrCheckFileBytesThroughJournal(std::span(data, bytes.size()));
    EXPECT_TRUE(problems.empty()) << problems.front();
    {
      os::MemoryFileLayer mem;
      mem.SetContents(kPath, bytes);
      auto r = OpenTree(mem, kPath, true);
      ASSERT_NE(r, nullptr);
      int err = -1;
      const Model records = testing::ReadAll(*r, &err);
      if (either && j + 1 < states_.size() && records == states_[j + 1].records) ++j;
      EXPECT_EQ(records, states_[j].records);
      EXPECT_EQ(err, 0);
      EXPECT_EQ(testing::LastNumberOf(*r), states_[j].last_number);
      std::string after;
      mem.GetContents(kPath, &after);
      EXPECT_TRUE(after == bytes) << "read access changed the disk";
    }
    os::MemoryFileLayer mem;
    mem.SetContents(kPath, bytes);
    auto w = OpenTree(mem, kPath, false);
    ASSERT_NE(w, nullptr);
    int err = -1;
    EXPECT_EQ(testing::ReadAll(*w, &err), states_[j].records);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(testing::LastNumberOf(*w), states_[j].last_number);
    std::string after;
    mem.GetContents(kPath, &after);
    if (!bytes.empty()) {
      const auto problems_after = testing::CheckBytes(after);
      EXPECT_TRUE(problems_after.empty()) << problems_after.front();
    }
    ++verified_;
  }

  // A second crash anywhere in the replay of `bytes` (which names a journal).
  void VerifyReplayCrashes(const std::string& bytes, std::size_t j, std::uint32_t seed,
                           std::size_t all_up_to, std::size_t samples) {
    os::MemoryFileLayer mem;
    mem.SetContents(kPath, bytes);
    os::RecordingFileLayer rec(&mem);
    {
      auto w = OpenTree(rec, kPath, false);
      ASSERT_EQ(w->BeginAccess(), 0);
      LgrEndAccess(*w);
    }
    const auto ops = rec.Operations(kPath);
    ASSERT_FALSE(ops.empty()) << "no replay happened";
    LgrForEachCrashImage(rec.Original(kPath), ops, seed, all_up_to, samples,
                         [&](const LgrCrashImage& image) {
                           Verify(image.bytes, j,
                                  "replay crash point " + std::to_string(image.point) +
                                      (image.power_cut ? " power cut" : ""));
                         });
    ForEachTornImage(rec.Original(kPath), ops, seed,
                     [&](const LgrCrashImage& image, std::size_t grain) {
                       Verify(image.bytes, j,
                              "replay torn at write " + std::to_string(image.point) + ", grain " +
                                  std::to_string(grain));
                     });
  }

  // Torn images at 512- and 64-byte grain: every tear of every write at
  // offset 0 (the header), and of LGR_TORN_SAMPLES other writes per grain
  // (every other write when it is 0).
  void ForEachTornImage(const std::string& original, const LgrOperations& ops, std::uint32_t seed,
                        const std::function<void(const LgrCrashImage&, std::size_t)>& visit) {
    const std::size_t samples = EnvOr("LGR_TORN_SAMPLES", 3);
    std::mt19937 rng(seed);
    std::size_t others = 0;
    for (const auto& op : ops) {
      others += op.kind == os::RecordingFileLayer::Operation::kWrite && op.offset != 0 ? 1 : 0;
    }
    for (std::size_t grain : {512u, 64u}) {
      LgrForEachTornImage(
          original, ops, grain,
          [&](std::size_t k) {
            if (ops[k].offset == 0 || samples == 0) return true;
            return others > 0 && rng() % others < samples;
          },
          [&](const LgrCrashImage& image) {
            if (::testing::Test::HasFailure()) return;
            ++torn_;
            visit(image, grain);
          });
    }
  }

  long verified() const { return verified_; }
  long torn() const { return torn_; }

 private:
  const std::vector<State>& states_;
  long verified_ = 0;
  long torn_ = 0;
};

void RunScenario(const Scenario& s) {
  SCOPED_TRACE(s.name);
  const std::uint32_t seed =
      static_cast<std::uint32_t>(EnvOr("LGR_CRASH_SEED", std::random_device{}()));
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::size_t all_up_to = EnvOr("LGR_CRASH_SUBSETS", 4);
  const std::size_t samples = EnvOr("LGR_CRASH_SAMPLES", 6);

  os::MemoryFileLayer mem;
  Model model;
  std::uint32_t last = 0;
  if (!s.setup.empty()) {
    auto f = OpenTree(mem, kPath, false);
    Apply(*f, &model, s.setup);
    ASSERT_EQ(LgrEndWriteAccess(*f), 0);
    last = 1;
  }
  std::vector<State> states{{model, last}};
  std::vector<std::size_t> commit_points;  // op index of each commit-point write
  os::RecordingFileLayer rec(&mem);
  {
    auto f = OpenTree(rec, kPath, false);
    for (const Batch& batch : s.commits) {
      Apply(*f, &model, batch);
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_EQ(LgrCommitPhase(*f, 0), 0);
      commit_points.push_back(rec.Operations(kPath).size() - 2);
      ASSERT_EQ(LgrEndWriteAccess(*f), 0);
      states.push_back({model, ++last});
    }
  }
  const auto ops = rec.Operations(kPath);
  CrashChecker checker(states);
  LgrForEachCrashImage(
      rec.Original(kPath), ops, seed, all_up_to, samples, [&](const LgrCrashImage& image) {
        if (::testing::Test::HasFailure()) return;
        std::size_t j = 0;
        for (std::size_t cp : commit_points) j += image.applied[cp] ? 1 : 0;
        checker.Verify(
            image.bytes, j,
            "crash point " + std::to_string(image.point) + (image.power_cut ? " power cut" : ""));
      });
  checker.ForEachTornImage(
      rec.Original(kPath), ops, seed, [&](const LgrCrashImage& image, std::size_t grain) {
        std::size_t j = 0;
        bool at_commit_point = false;
        for (std::size_t cp : commit_points) {
          j += image.applied[cp] ? 1 : 0;
          at_commit_point = at_commit_point || cp == image.point;
        }
        checker.Verify(
            image.bytes, j,
            "torn at write " + std::to_string(image.point) + ", grain " + std::to_string(grain),
            at_commit_point);
      });
  // A crash during the replay of each commit's journal.
  for (std::size_t c = 0; c < commit_points.size() && !::testing::Test::HasFailure(); ++c) {
    std::vector<bool> applied(ops.size(), false);
    for (std::size_t i = 0; i < commit_points[c] + 2; ++i) applied[i] = true;
    std::string bytes = rec.Original(kPath);
    LgrApplyOperations(ops, applied, &bytes);
    checker.VerifyReplayCrashes(bytes, c + 1, seed, all_up_to, samples);
  }
  EXPECT_GT(checker.verified(), 0);
  EXPECT_GT(checker.torn(), 0);
  std::printf("crash images of %s: %ld checked, %ld of them torn\n", s.name, checker.verified(),
              checker.torn());
}

TEST(LgrCrashSlow, NewFilesFirstCommit) {
  RunScenario({"first commit", {}, {Range(0, 40, 30, 'a')}});
}

TEST(LgrCrashSlow, AppendOnly) {
  RunScenario({"append", Range(0, 30, 30, 'a'), {Range(1000, 1060, 40, 'b')}});
}

TEST(LgrCrashSlow, InPlace) {
  RunScenario({"in place", Range(0, 60, 30, 'a'), {Range(0, 60, 30, 'c', 7)}});
}

TEST(LgrCrashSlow, BlockShifts) {
  // Pages grow into larger classes, shifting the blocks above them.
  RunScenario({"shifts",
               Join(Range(0, 80, 20, 'a'), Range(500, 503, 3000, 'z')),
               {Join(Range(0, 80, 150, 'g', 9), Range(501, 502, 9000, 'y'))}});
}

TEST(LgrCrashSlow, FreedPages) {
  RunScenario({"freed", Range(0, 200, 60, 'a'), {Deletes(40, 160)}});
}

TEST(LgrCrashSlow, TwoCommitsInARow) {
  RunScenario({"two commits",
               Range(0, 50, 40, 'a'),
               {Join(Range(0, 50, 80, 'p', 5), Range(300, 320, 40, 'q')), Deletes(0, 30)}});
}

}  // namespace
}  // namespace lgr

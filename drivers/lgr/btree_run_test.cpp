// A run of records laid down as whole leaves: wherever the gap lies (before,
// between or after the records there, in a tree of one leaf or of several
// levels), the file checks clean, holds exactly the old and new records in
// order, keeps every leaf within the split rule, and takes inserts and
// deletes inside the run afterwards.

#include "drivers/lgr/btree_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::Bytes;
using testing::Item;
using testing::KeyOf;

std::string Key(char prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%05d", prefix, n);
  return buf;
}

// Data long enough that a page holds a few dozen records, so that the
// account rule and the count rule both decide some leaves.
std::string DataFor(int n) { return std::string(static_cast<std::size_t>(60 + n % 200), 'd'); }

std::vector<std::string> AllKeys(LgrBTreeFile& file) {
  std::vector<std::string> keys;
  std::vector<std::uint8_t> at;
  for (;;) {
    LgrItem* r = nullptr;
    EXPECT_EQ(LgrNextItem(file, at, &r), 0);
    if (r == nullptr) return keys;
    keys.push_back(KeyOf(r));
    at.assign(r->key().begin(), r->key().end());
  }
}

void ExpectClean(testing::MemoryDisk& disk) {
  const auto problems = disk.Check();
  EXPECT_TRUE(problems.empty()) << problems.front();
}

struct RunCase {
  const char* name;
  int before;    // records "a..." already there, below the run
  int after;     // records "z..." already there, above the run
  int run;       // records "m..." of the run
  bool written;  // the old records written out (and read back) first
};

class BTreeRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(BTreeRunTest, RunLandsInItsGapAsLeavesWithinTheSplitRule) {
  const RunCase& c = GetParam();
  testing::MemoryDisk disk;
  std::set<std::string> expected;
  {
    auto file = disk.Open();
    for (int i = 0; i < c.before; ++i) {
      ASSERT_EQ(LgrInsertItem(*file, Item(Key('a', i), DataFor(i))), 0);
      expected.insert(Key('a', i));
    }
    for (int i = 0; i < c.after; ++i) {
      ASSERT_EQ(LgrInsertItem(*file, Item(Key('z', i), DataFor(i))), 0);
      expected.insert(Key('z', i));
    }
    ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  }
  auto file = disk.Open();
  std::vector<LgrItemPtr> run;
  for (int i = 0; i < c.run; ++i) {
    run.push_back(Item(Key('m', i), DataFor(i)));
    expected.insert(Key('m', i));
  }
  bool gap = false;
  ASSERT_EQ(LgrRunFitsGap(*file, run, &gap), 0);
  ASSERT_TRUE(gap);
  ASSERT_EQ(LgrInsertRun(*file, std::move(run)), 0);
  for (const LgrPageObject* p : LgrDirtyPages(*file)) {
    if (p->level != 0) continue;
    EXPECT_LE(p->accounted_size, kSplitAccount);
    if (p->accounted_size > kSplitCountAccount) {
      EXPECT_LE(p->tree.count(), kSplitRecordCount);
    }
  }
  EXPECT_EQ(AllKeys(*file).size(), expected.size());
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);

  // Read back, then inserts and deletes inside the run split and empty its
  // full leaves as any others.
  file = disk.Open();
  std::vector<std::string> keys = AllKeys(*file);
  EXPECT_EQ(keys, std::vector<std::string>(expected.begin(), expected.end()));
  for (int i = 0; i < c.run; i += 3) {
    const std::string between = Key('m', i) + "+";
    ASSERT_EQ(LgrInsertItem(*file, Item(between, "x")), 0);
    expected.insert(between);
  }
  for (int i = 1; i < c.run; i += 4) {
    ASSERT_EQ(LgrDeleteKey(*file, Bytes(Key('m', i))), 0);
    expected.erase(Key('m', i));
  }
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  ExpectClean(disk);
  file = disk.Open();
  keys = AllKeys(*file);
  EXPECT_EQ(keys, std::vector<std::string>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Gaps, BTreeRunTest,
                         ::testing::Values(RunCase{"EmptyTree", 0, 0, 900, true},
                                           RunCase{"OneLeafBelow", 3, 0, 900, true},
                                           RunCase{"OneLeafAround", 3, 3, 900, true},
                                           RunCase{"BelowEverything", 0, 700, 900, true},
                                           RunCase{"BetweenTwoRanges", 700, 700, 900, true},
                                           RunCase{"AfterEverything", 700, 0, 900, true},
                                           RunCase{"ShortRunBetween", 700, 700, 2, true}),
                         [](const ::testing::TestParamInfo<RunCase>& run_case) {
                           return run_case.param.name;
                         });

TEST(BTreeRunGapTest, ARecordInsideTheRunsRangeIsNoGap) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  for (const char* k : {"b", "d", "f"}) ASSERT_EQ(LgrInsertItem(*file, Item(k)), 0);
  const auto run_of = [](std::vector<const char*> keys) {
    std::vector<LgrItemPtr> run;
    for (const char* k : keys) run.push_back(Item(k));
    return run;
  };
  struct Case {
    std::vector<const char*> keys;
    bool gap;
  };
  for (const Case& c :
       {Case{{"c"}, true}, Case{{"c", "cz"}, true}, Case{{"c", "e"}, false}, Case{{"d"}, false},
        Case{{"a", "b"}, false}, Case{{"g", "h"}, true}, Case{{"a", "az"}, true}}) {
    bool gap = !c.gap;
    ASSERT_EQ(LgrRunFitsGap(*file, run_of(c.keys), &gap), 0);
    EXPECT_EQ(gap, c.gap) << c.keys.front() << ".." << c.keys.back();
  }
}

TEST(BTreeRunGapTest, ARecordTooLargeIsRefusedBeforeAnyChange) {
  testing::MemoryDisk disk;
  auto file = disk.Open();
  ASSERT_EQ(LgrInsertItem(*file, Item("a")), 0);
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  const std::string before = disk.Contents();
  std::vector<LgrItemPtr> run;
  run.push_back(Item("b"));
  run.push_back(Item("c", std::string(kMaxRecordLength, 'x')));
  EXPECT_EQ(LgrInsertRun(*file, std::move(run)), kErrRecordTooLarge);
  EXPECT_EQ(AllKeys(*file), (std::vector<std::string>{"a"}));
  EXPECT_EQ(disk.Contents(), before);
}

}  // namespace
}  // namespace lgr

// The whole tree against std::map under random inserts, deletes, searches,
// cursor walks and cursor inserts over mixed record sizes up to the limit,
// with write-outs, forced eviction and re-reads; the checker must be clean
// after every write-out. A failing run prints its seed; LGR_MODEL_ITERATIONS
// makes longer runs.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "drivers/lgr/btree.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/placement.h"
#include "drivers/lgr/test_support.h"

namespace lgr {
namespace {

using testing::KeyOf;

std::string Expect(const std::map<std::string, std::string>& model,
                   std::map<std::string, std::string>::const_iterator it) {
  return it == model.end() ? "<none>" : it->first;
}

// The parameter pads every key: long keys make index pages split early, so
// the tree grows several levels within a short run.
class BTreeModelTest : public ::testing::TestWithParam<int> {};

TEST_P(BTreeModelTest, MatchesStdMap) {
  // The pad is 0 or 1500 bytes, per the instantiation below.
  const std::string pad(static_cast<std::size_t>(GetParam()), 'p');
  const unsigned seed = testing::ModelSeed();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  testing::MemoryDisk disk;
  auto file = disk.Open();
  std::map<std::string, std::string> model;
  LgrCursor watcher(file.get());  // a cursor kept across every change
  std::string watched;

  auto random_key = [&] {
    char buf[16];
    // Draws from 3000 distinct keys, zero-padded to five digits so that byte order matches numeric
    // order; every key carries the same pad.
    std::snprintf(buf, sizeof buf, "k%05u", static_cast<unsigned>(rng() % 3000));
    return std::string(buf) + pad;
  };
  auto random_data = [&](std::size_t key_length) {
    const unsigned r = rng() % 100;
    // 80% of data lengths are 0–59 bytes, 17% are 200–3199 bytes, and 3% are kMaxRecordLength
    // minus the key length, which probes the size limit.
    std::size_t n = r < 80   ? rng() % 60
                    : r < 97 ? 200 + rng() % 3000
                             : kMaxRecordLength - key_length;
    return std::string(n, static_cast<char>('a' + rng() % 26));
  };
  auto some_present = [&]() -> std::string {
    if (model.empty()) return {};
    // Picks the first present key at or after a random key, wrapping to the smallest; the empty
    // string means the model is empty.
    auto it = model.lower_bound(random_key());
    if (it == model.end()) it = model.begin();
    return it->first;
  };

  const int steps = testing::ModelIterations(2500);
  for (int step = 0; step < steps && !HasFailure(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Op shares: 40 find-or-insert, 15 delete, 7 cursor delete, 13 neighbour searches, 5 walk, 6
    // cursor insert, 7 write-out with check, 4 reopen, 3 eviction.
    const unsigned op = rng() % 100;
    if (op < 40) {
      const std::string key = random_key();
      LgrItem* found = nullptr;
      ASSERT_EQ(LgrFindExact(*file, testing::Bytes(key), &found), 0);
      ASSERT_EQ(found != nullptr, model.count(key) == 1);
      if (found) {
        EXPECT_EQ(testing::DataOf(found), model[key]);
      } else {
        const std::string data = random_data(key.size());
        ASSERT_EQ(LgrInsertItem(*file, testing::Item(key, data)), 0);
        model[key] = data;
      }
    } else if (op < 55) {
      const std::string key = some_present();
      if (key.empty()) continue;
      LgrItem* found = nullptr;
      ASSERT_EQ(LgrFindExact(*file, testing::Bytes(key), &found), 0);
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(LgrDeleteItem(*file, found), 0);
      model.erase(key);
    } else if (op < 62) {
      // Delete at a cursor: it moves to the previous record.
      const std::string key = some_present();
      if (key.empty()) continue;
      LgrCursor c(file.get());
      ASSERT_EQ(LgrSetCursor(&c, testing::Item(key), false), 0);
      ASSERT_EQ(LgrDeleteAtCursor(&c), 0);
      auto it = model.find(key);
      // The expected predecessor is computed before the erase, which invalidates `it`.
      const std::string before = it == model.begin() ? "<none>" : std::prev(it)->first;
      model.erase(it);
      LgrItem* current = nullptr;
      ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
      EXPECT_EQ(KeyOf(current), before);
    } else if (op < 75) {
      const std::string key = random_key();
      LgrItem* r = nullptr;
      ASSERT_EQ(LgrNextItem(*file, testing::Bytes(key), &r), 0);
      // `LgrNextItem` is strictly above the key, like `upper_bound`; `LgrFindLastBelow` is
      // strictly below it, so its expectation is the entry before `lower_bound`, with the sentinel
      // reported as none.
      EXPECT_EQ(KeyOf(r), Expect(model, model.upper_bound(key)));
      ASSERT_EQ(LgrFindLastBelow(*file, testing::Bytes(key), &r), 0);
      auto lb = model.lower_bound(key);
      EXPECT_EQ(KeyOf(r), lb == model.begin() ? "<none>" : std::prev(lb)->first);
    } else if (op < 80) {
      // A walk of up to 40 records from a key.
      const std::string key = random_key();
      auto it = model.upper_bound(key);
      LgrItem* r = nullptr;
      ASSERT_EQ(LgrNextItem(*file, testing::Bytes(key), &r), 0);
      // Continues while either side still has records, so an extra record or a missing one fails
      // the comparison.
      for (int n = 0; n < 40 && (r != nullptr || it != model.end()); ++n, ++it) {
        ASSERT_EQ(KeyOf(r), Expect(model, it));
        ASSERT_EQ(LgrNextItemAfter(*file, r, &r), 0);
      }
    } else if (op < 86) {
      // Insert at a cursor just after a present record.
      const std::string key = some_present();
      if (key.empty()) continue;
      // Appending "+digit" gives a key that sorts after `key`.
      const std::string added = key + "+" + std::to_string(rng() % 10);
      if (model.count(added)) continue;
      LgrCursor c(file.get());
      ASSERT_EQ(LgrSetCursor(&c, testing::Item(key), false), 0);
      LgrItem* current = nullptr;
      ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
      ASSERT_EQ(KeyOf(current), key);
      const std::string data = random_data(added.size());
      ASSERT_EQ(LgrInsertAtCursor(&c, testing::Item(added, data)), 0);
      model[added] = data;
      ASSERT_EQ(LgrCursorCurrent(&c, &current), 0);
      EXPECT_EQ(KeyOf(current), added);
    } else if (op < 93) {
      ASSERT_EQ(LgrWriteOutForTest(*file), 0);
      const auto problems = disk.Check();
      ASSERT_TRUE(problems.empty()) << problems.front();
    } else if (op < 97) {
      ASSERT_EQ(LgrWriteOutForTest(*file), 0);
      // The watcher is detached before its file object is replaced, then re-attached to the new
      // one.
      LgrClearCursor(&watcher);
      file = disk.Open();
      LgrInitCursor(&watcher, file.get());
      watched.clear();
    } else {
      ASSERT_EQ(LgrWriteOutForTest(*file), 0);
      // Dropping every page after a write-out makes later reads come from the disk.
      LgrDropAllPages(*file);
    }
    // The watcher follows its key through splits, deletes and evictions.
    if (watched.empty() || rng() % 20 == 0) {
      watched = some_present();
      if (!watched.empty()) {
        ASSERT_EQ(LgrSetCursor(&watcher, testing::Item(watched), false), 0);
      }
    }
    if (!watched.empty()) {
      LgrItem* current = nullptr;
      ASSERT_EQ(LgrCursorCurrent(&watcher, &current), 0);
      EXPECT_EQ(KeyOf(current), model.count(watched) ? watched : "<none>");
      // Once its record has been deleted, the watcher stops and is re-aimed on the next step.
      if (!current) watched.clear();
    }
  }
  ASSERT_EQ(LgrWriteOutForTest(*file), 0);
  const auto problems = disk.Check();
  ASSERT_TRUE(problems.empty()) << problems.front();
  file = disk.Open(true);
  LgrItem* r = nullptr;
  // The sentinel has the empty key, so the first record above it is the smallest real record.
  ASSERT_EQ(LgrNextItem(*file, {}, &r), 0);
  for (const auto& [k, v] : model) {
    ASSERT_EQ(KeyOf(r), k);
    ASSERT_EQ(testing::DataOf(r), v);
    ASSERT_EQ(LgrNextItemAfter(*file, r, &r), 0);
  }
  EXPECT_EQ(r, nullptr);
}

INSTANTIATE_TEST_SUITE_P(KeyPadding, BTreeModelTest, ::testing::Values(0, 1500));

}  // namespace
}  // namespace lgr

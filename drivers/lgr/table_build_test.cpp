#include "drivers/lgr/table_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/checker.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/cursor.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_ops.h"
#include "os/memory_file_layer.h"

namespace lgr {
namespace {

using Numbers = std::vector<std::uint32_t>;

// A table of a STRING(8) and a LONG with a unique key on the string, a key
// with duplicates on the long and an index key on the long. Records go in
// directly: as ADD leaves them (with entries and counts) or as APPEND does
// (no entries, every key's mark lowered).
class LgrBuildTest : public ::testing::Test {
 protected:
  LgrBuildTest() : engine_(&layer_), scope_(engine_), decl_("T") {
    decl_.Name("/db/build.lgr");
    const int name = decl_.String("Name", 8);
    const int age = decl_.Long("Age");
    decl_.Key("K_Name", {name});
    decl_.Key("K_Age", {age}, di::KeyDup);
    decl_.Key("K_AgeIdx", {age}, di::KeyDup | di::KeyIndex);
    instance_ = decl_.NewInstance();
    EXPECT_EQ(0, LgrBuildTableDesc(instance_->block()));
    EXPECT_EQ(0, LgrAttachTable(t(), kModeCreateTable, true));
    EXPECT_EQ(0, LgrCloseTable(t()));
    EXPECT_EQ(0, LgrAttachTable(t(), 0x12, false));
  }
  ~LgrBuildTest() override { LgrCloseTable(t()); }

  LgrTableDesc& t() { return *LgrTableDescOf(instance_->block()); }
  LgrKeyDesc& key(int k) { return *t().keys[k]; }
  LgrBTreeFile& file() { return *t().btree_file; }

  LgrMetaCounts Meta(LgrCursor& cursor) {
    LgrMetaCounts m;
    EXPECT_EQ(0, LgrReadMeta(cursor, &m));
    return m;
  }
  void PutMeta(LgrCursor& cursor, const LgrMetaCounts& m) {
    EXPECT_EQ(0, LgrWriteMeta(cursor, m));
    file().dirty = true;
  }

  // The data record alone, its number counted in the data metadata.
  std::uint32_t InsertData(const std::string& name, std::int32_t age) {
    LgrBeginWriteAccess(file());
    std::uint8_t number[4];
    EXPECT_EQ(0, LgrNextNumber(file(), number));
    const std::uint32_t r = GetBigU32(number);
    std::memset(t().record, ' ', t().record_size);
    std::memcpy(t().record, name.data(), std::min<std::size_t>(name.size(), 8));
    std::memcpy(t().record + 8, &age, 4);
    EXPECT_EQ(
        0, LgrInsertItem(file(), LgrMakeItem(LgrDataKey(t().table_number, r),
                                             std::span(reinterpret_cast<std::uint8_t*>(t().record),
                                                       t().record_size))));
    LgrMetaCounts data = Meta(*t().count_cursor);
    ++data.count;
    PutMeta(*t().count_cursor, data);
    return r;
  }
  // As ADD leaves a record: an entry and a count for every key but the
  // index key, which only builds fill (its mark goes down instead).
  std::uint32_t Add(const std::string& name, std::int32_t age) {
    const std::uint32_t r = InsertData(name, age);
    for (auto& k : t().keys) {
      if (k->index()) {
        LgrMetaCounts m = Meta(*k->meta_cursor);
        if (m.mark == 0 || m.mark > r) m.mark = r;
        PutMeta(*k->meta_cursor, m);
        continue;
      }
      EXPECT_EQ(0, LgrInsertItem(file(), LgrMakeKeyEntry(t().table_number, *k, t().record,
                                                         t().record_size, r)));
      LgrMetaCounts m = Meta(*k->meta_cursor);
      ++m.count;
      PutMeta(*k->meta_cursor, m);
    }
    return r;
  }
  // As APPEND leaves a record: no entries, every key's mark at most r.
  std::uint32_t Append(const std::string& name, std::int32_t age) {
    const std::uint32_t r = InsertData(name, age);
    for (auto& k : t().keys) {
      LgrMetaCounts m = Meta(*k->meta_cursor);
      if (m.mark == 0 || m.mark > r) m.mark = r;
      PutMeta(*k->meta_cursor, m);
    }
    return r;
  }

  // The record numbers of a key's entries, sorted.
  Numbers EntryRecords(LgrKeyDesc& k) {
    Numbers out = EntriesInKeyOrder(k);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The record numbers of a key's entries in the key's order.
  Numbers EntriesInKeyOrder(LgrKeyDesc& k) {
    std::vector<std::uint8_t> at(5);
    PutBigU32(at.data(), t().table_number);
    at[4] = k.key_index;
    const std::vector<std::uint8_t> prefix = at;
    Numbers out;
    for (;;) {
      LgrItem* e = nullptr;
      EXPECT_EQ(0, LgrNextItem(*k.tree, at, &e));
      if (e == nullptr || e->key_length < 5 ||
          !std::equal(prefix.begin(), prefix.end(), e->key().begin())) {
        return out;
      }
      at.assign(e->key().begin(), e->key().end());
      out.push_back(LgrKeyEntryRecord(*e));
    }
  }
  // Deletes the entry of record r from a key and counts it out.
  void DropEntry(LgrKeyDesc& k, std::uint32_t r) {
    std::vector<std::uint8_t> at(5);
    PutBigU32(at.data(), t().table_number);
    at[4] = k.key_index;
    for (;;) {
      LgrItem* e = nullptr;
      ASSERT_EQ(0, LgrNextItem(*k.tree, at, &e));
      ASSERT_NE(nullptr, e);
      at.assign(e->key().begin(), e->key().end());
      if (LgrKeyEntryRecord(*e) == r) break;
    }
    ASSERT_EQ(0, LgrDeleteKey(*k.tree, at));
    LgrMetaCounts m = Meta(*k.meta_cursor);
    --m.count;
    PutMeta(*k.meta_cursor, m);
  }

  os::MemoryFileLayer layer_;
  LgrEngine engine_;
  LgrScopedEngine scope_;
  di::FileDeclaration decl_;
  std::unique_ptr<di::FileInstance> instance_;
};

TEST_F(LgrBuildTest, AppendThenBuildFileBuildsExactlyTheAppendedRecordsOfDeclaredKeys) {
  Numbers all;
  for (int i = 0; i < 3; ++i) all.push_back(Add("a" + std::to_string(i), i));
  for (int i = 0; i < 100; ++i) all.push_back(Append("p" + std::to_string(i), i % 7));
  ASSERT_EQ(0, LgrRebuildAllKeys(t(), false));
  for (int k : {0, 1}) {
    EXPECT_EQ(all, EntryRecords(key(k))) << k;
    const LgrMetaCounts m = Meta(*key(k).meta_cursor);
    EXPECT_EQ(all.size(), m.count) << k;
    EXPECT_EQ(0u, m.mark) << k;
  }
  // The index key waits for its own BUILD.
  EXPECT_TRUE(EntryRecords(key(2)).empty());
  EXPECT_EQ(all[0], Meta(*key(2).meta_cursor).mark);
  ASSERT_EQ(0, LgrBuildKeys(t(), key(2), nullptr));
  EXPECT_EQ(all, EntryRecords(key(2)));
  EXPECT_EQ(0u, Meta(*key(2).meta_cursor).mark);
}

TEST_F(LgrBuildTest, ADuplicateLeavesTheMarkWhereTheNextBuildStarts) {
  Numbers all;
  for (int i = 0; i < 10; ++i) all.push_back(Append("n" + std::to_string(i), i));
  const std::uint32_t dup = Append("n3", 3);
  all.push_back(Append("n10", 10));  // after the duplicate: still built
  EXPECT_EQ(di::ErrCreatesDuplicateKey, LgrBuildKeys(t(), key(0), nullptr));
  EXPECT_EQ(all, EntryRecords(key(0)));
  EXPECT_EQ(11u, Meta(*key(0).meta_cursor).count);
  EXPECT_EQ(dup, Meta(*key(0).meta_cursor).mark);

  // Give the duplicate its own value and take away an entry below the
  // mark: the next build starts at the mark, so only the duplicate is added.
  ASSERT_EQ(0, LgrDeleteKey(file(), LgrDataKey(t().table_number, dup)));
  std::memcpy(t().record, "n99     ", 8);
  ASSERT_EQ(0,
            LgrInsertItem(file(), LgrMakeItem(LgrDataKey(t().table_number, dup),
                                              std::span(reinterpret_cast<std::uint8_t*>(t().record),
                                                        t().record_size))));
  DropEntry(key(0), all[0]);
  ASSERT_EQ(0, LgrBuildKeys(t(), key(0), nullptr));
  Numbers expected(all.begin() + 1, all.end());
  expected.push_back(dup);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, EntryRecords(key(0)));
  EXPECT_EQ(11u, Meta(*key(0).meta_cursor).count);
  EXPECT_EQ(0u, Meta(*key(0).meta_cursor).mark);
}

// Records over many pages, values in scrambled order and met several
// times: a unique key keeps the first record of each value, its mark
// names the first record that met a value again; a key with duplicates
// gets every record.
TEST_F(LgrBuildTest, BuildOverManyPagesKeepsTheFirstRecordOfEachValue) {
  std::map<std::string, std::uint32_t> first_of;
  Numbers all;
  std::uint32_t first_duplicate = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "v" + std::to_string((i * 7919) % 1500);
    const std::uint32_t r = Append(name, (i * 31) % 97);
    all.push_back(r);
    if (!first_of.emplace(name, r).second && first_duplicate == 0) first_duplicate = r;
  }
  ASSERT_GT(first_duplicate, 0u);
  EXPECT_EQ(di::ErrCreatesDuplicateKey, LgrRebuildAllKeys(t(), false));
  Numbers firsts;
  for (const auto& [name, r] : first_of) firsts.push_back(r);
  std::sort(firsts.begin(), firsts.end());
  EXPECT_EQ(firsts, EntryRecords(key(0)));
  EXPECT_EQ(firsts.size(), Meta(*key(0).meta_cursor).count);
  EXPECT_EQ(first_duplicate, Meta(*key(0).meta_cursor).mark);
  EXPECT_EQ(all, EntryRecords(key(1)));
  EXPECT_EQ(0u, Meta(*key(1).meta_cursor).mark);
}

// A build lays each key down as whole leaves: the file checks clean after
// its commit and after a reopen, every key reads in its order (a unique
// key's first record of each value, a key with duplicates by value, then
// record), and adds afterwards split the full leaves into the same orders.
TEST_F(LgrBuildTest, BuiltKeysKeepTheirOrderThroughReopenAndLaterAdds) {
  struct Row {
    std::string name;
    std::int32_t age;
  };
  std::map<std::uint32_t, Row> rows;
  for (int i = 0; i < 3000; ++i) {
    const Row row{"n" + std::to_string((i * 7919) % 2400), (i * 31) % 97 - 40};
    rows[Append(row.name, row.age)] = row;
  }
  const auto expect_orders = [&](const char* when) {
    std::map<std::string, std::uint32_t> first_of;  // padded names sort as the key does
    std::vector<std::pair<std::int32_t, std::uint32_t>> by_age;
    for (const auto& [r, row] : rows) {
      first_of.emplace(row.name, r);
      by_age.emplace_back(row.age, r);
    }
    std::sort(by_age.begin(), by_age.end());
    Numbers names, ages;
    for (const auto& [name, r] : first_of) names.push_back(r);
    for (const auto& [age, r] : by_age) ages.push_back(r);
    EXPECT_EQ(names, EntriesInKeyOrder(key(0))) << when;
    EXPECT_EQ(ages, EntriesInKeyOrder(key(1))) << when;
    EXPECT_EQ(names.size(), Meta(*key(0).meta_cursor).count) << when;
    EXPECT_EQ(ages.size(), Meta(*key(1).meta_cursor).count) << when;
    std::string bytes;
    layer_.GetContents("/db/build.lgr", &bytes);
    const auto problems = LgrCheckFileBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(problems.empty()) << when << ": " << problems.front();
  };
  EXPECT_EQ(di::ErrCreatesDuplicateKey, LgrRebuildAllKeys(t(), false));
  expect_orders("after the build");
  ASSERT_EQ(0, LgrCloseTable(t()));
  ASSERT_EQ(0, LgrAttachTable(t(), 0x12, false));
  expect_orders("after a reopen");
  LgrBeginWriteAccess(file());
  for (int i = 0; i < 400; ++i) {
    const Row row{"x" + std::to_string(i * 13 % 400), i % 90 - 45};
    rows[Add(row.name, row.age)] = row;
  }
  ASSERT_EQ(0, LgrCommit(file()));
  expect_orders("after adds");
}

TEST_F(LgrBuildTest, FullBuildRestartsFromTheFirstRecord) {
  Numbers all;
  for (int i = 0; i < 20; ++i) all.push_back(Add("n" + std::to_string(i), i));
  DropEntry(key(0), all[0]);
  DropEntry(key(1), all[5]);
  // The marks say the keys are complete: a plain build adds nothing.
  ASSERT_EQ(0, LgrRebuildAllKeys(t(), false));
  EXPECT_EQ(19u, EntryRecords(key(0)).size());
  EXPECT_EQ(19u, EntryRecords(key(1)).size());

  // FULLBUILD: PACK starts from record 1 and leaves the option set.
  t().table_flags |= kFullBuild;
  ASSERT_EQ(0, LgrRebuildAllKeys(t(), true));
  EXPECT_EQ(all, EntryRecords(key(0)));
  EXPECT_EQ(all, EntryRecords(key(1)));
  EXPECT_EQ(20u, Meta(*key(0).meta_cursor).count);
  EXPECT_EQ(20u, Meta(*key(1).meta_cursor).count);
  EXPECT_TRUE(t().table_flags & kFullBuild);

  // BUILD(key) also starts from record 1, and clears the option.
  DropEntry(key(1), all[7]);
  ASSERT_EQ(0, LgrBuildKeys(t(), key(1), nullptr));
  EXPECT_EQ(all, EntryRecords(key(1)));
  EXPECT_FALSE(t().table_flags & kFullBuild);
  DropEntry(key(1), all[7]);
  ASSERT_EQ(0, LgrBuildKeys(t(), key(1), nullptr));
  EXPECT_EQ(19u, EntryRecords(key(1)).size());
}

}  // namespace
}  // namespace lgr

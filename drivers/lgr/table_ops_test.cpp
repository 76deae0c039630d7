/*
 * Tests the table level of the LGR driver: create, attach, close, EMPTY, REMOVE, COPY and RENAME,
 * plus key builds on top of them. Most files live in a memory file layer, and one test uses a real
 * temporary folder. The fixture owns the layer, an engine over it and a scope that makes that
 * engine current, so every attach in a test goes through one engine's list of shared files. Tests
 * that need a second station build another engine over the same layer and enter its scope in a
 * nested block. Each attached description is closed again, and several tests end by checking that
 * the engine's shared-file list is empty.
 */
#include "drivers/lgr/table_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/key_encoding.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_build.h"
#include "drivers/lgr/test_support.h"
#include "os/failing_file_layer.h"
#include "os/memory_file_layer.h"
#include "os/test_temp_folder.h"

#include <unistd.h>

namespace lgr {
namespace {

using testing::DataOf;

// A table of one STRING(8) and one LONG, with a unique key on the string
// and an index key on the long, in a file held in memory.
class LgrTablesTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the layer exists before the engine takes its
  // address, and the engine exists before the scope makes it current. The part of the name after
  // \! names the table inside /db/data.lgr.
  LgrTablesTest() : engine_(&layer_), scope_(engine_), decl_("T") {
    decl_.Name("/db/data.lgr\\!people");
    decl_.Attributes(di::AttrCreate);
    const int name = decl_.String("Name", 8);
    const int age = decl_.Long("Age");
    decl_.Key("K_Name", {name});
    // Age gets a duplicate-allowed index key beside the unique key on Name.
    decl_.Key("K_Age", {age}, di::KeyDup | di::KeyIndex);
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from functions
  // that return void.
  std::unique_ptr<di::FileInstance> Described(di::FileDeclaration& decl) {
    auto instance = decl.NewInstance();
    EXPECT_EQ(0, LgrBuildTableDesc(instance->block()));
    return instance;
  }
  // Valid only between LgrBuildTableDesc and LgrFreeTableDesc on the instance's block.
  LgrTableDesc& T(di::FileInstance& i) { return *LgrTableDescOf(i.block()); }

  // CREATE as the dispatch does it: attach in create mode, then close.
  int Create(di::FileInstance& i) {
    // Close runs even when the attach fails, because the caller must close on every outcome; the
    // attach's error takes precedence over the close's.
    const int err = LgrAttachTable(T(i), kModeCreateTable, true);
    const int close = LgrCloseTable(T(i));
    return err != 0 ? err : close;
  }

  // Inserts a data record (and nothing else) directly, as test data.
  std::uint32_t AddRecord(LgrTableDesc& t, const std::string& name, std::int32_t age) {
    // Bypasses the driver's record path: no key entries or counters are touched, so keys stay out
    // of date until a build. Write access must be open before a number is drawn.
    LgrBTreeFile& file = *t.btree_file;
    LgrBeginWriteAccess(file);
    std::uint8_t number[4];
    EXPECT_EQ(0, LgrNextNumber(file, number));
    std::vector<std::uint8_t> record(t.record_size, ' ');
    std::memcpy(record.data(), name.data(), std::min<std::size_t>(name.size(), 8));
    // Name fills bytes 0 to 7 and the age bytes 8 to 11, in host order. Records of a single
    // STRING(8) are only 8 bytes long, so there the age is skipped.
    if (record.size() >= 12) std::memcpy(record.data() + 8, &age, 4);
    // The drawn number is stored big-endian, as are the numbers inside keys.
    const std::uint32_t r = GetBigU32(number);
    EXPECT_EQ(0, LgrInsertItem(file, LgrMakeItem(LgrDataKey(t.table_number, r), record)));
    return r;
  }

  os::MemoryFileLayer layer_;
  LgrEngine engine_;
  LgrScopedEngine scope_;
  di::FileDeclaration decl_;
};

// Freeing and rebuilding the description makes the second attach read the stored table as a new
// opener would. The table part of the stored name comes back upper-cased.
TEST_F(LgrTablesTest, CreateOpenAndReopenWithAnotherFieldSize) {
  auto a = Described(decl_);
  ASSERT_EQ(0, Create(*a));
  LgrFreeTableDesc(a->block());
  ASSERT_EQ(0, LgrBuildTableDesc(a->block()));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x22, false));
  EXPECT_EQ("/db/data.lgr\\!PEOPLE", std::string(T(*a).name.get()));
  EXPECT_EQ(0, LgrCloseTable(T(*a)));

  di::FileDeclaration other("T");
  other.Name("/db/data.lgr\\!people");
  other.String("Name", 9);
  other.Long("Age");
  auto b = Described(other);
  // A STRING(9) differs in structure from the stored STRING(8), so the attach fails. The table
  // still stays attached, and the empty shared list afterwards shows that the close released it.
  EXPECT_EQ(di::ErrInvalidRecordDeclaration, LgrAttachTable(T(*b), 0x22, false));
  LgrCloseTable(T(*b));
  EXPECT_EQ(0u, engine_.shared_files().size());
}

// CREATE over an existing table gives it a new table number. The search from the old number's
// first data key finds only an item of another table, so the old record is gone.
TEST_F(LgrTablesTest, CreateOverAnExistingTableGivesANewNumberAndNoRecords) {
  auto a = Described(decl_);
  ASSERT_EQ(0, Create(*a));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x42, false));
  const std::uint32_t first = T(*a).table_number;
  AddRecord(T(*a), "ann", 30);
  ASSERT_EQ(0, LgrCloseTable(T(*a)));
  ASSERT_EQ(0, Create(*a));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x42, false));
  EXPECT_NE(first, T(*a).table_number);
  LgrItem* old = nullptr;
  ASSERT_EQ(0, LgrNextItem(*T(*a).btree_file, LgrDataKey(first, 0), &old));
  ASSERT_NE(nullptr, old);
  EXPECT_NE(first, GetBigU32(old->bytes()));
  LgrCloseTable(T(*a));
}

// Runs on the real file layer because symbolic links are involved. Plain path, a ./ spelling and a
// link must all resolve to one shared file.
TEST(LgrSharedFilesTest, TwoSpellingsAndALinkShareOneFile) {
  os::TestTempFolder folder;
  LgrEngine engine(os::FileLayer::Default());
  LgrScopedEngine scope(engine);
  const std::string path = folder.path() + "/data.lgr";
  // The link is made before its target exists. The create through the plain path brings the target
  // into being, and only then are the opens through the link made.
  ASSERT_EQ(0, ::symlink(path.c_str(), (folder.path() + "/link.lgr").c_str()));
  const std::string names[] = {path, folder.path() + "/./data.lgr", folder.path() + "/link.lgr"};
  std::vector<std::unique_ptr<di::FileDeclaration>> decls;
  std::vector<std::unique_ptr<di::FileInstance>> tables;
  for (const std::string& name : names) {
    decls.push_back(std::make_unique<di::FileDeclaration>("T"));
    decls.back()->Name(name);
    decls.back()->Long("A");
    tables.push_back(decls.back()->NewInstance());
    ASSERT_EQ(0, LgrBuildTableDesc(tables.back()->block()));
  }
  LgrTableDesc& first = *LgrTableDescOf(tables[0]->block());
  // The first opener creates deny-all; the others still share its file.
  ASSERT_EQ(0, LgrAttachTable(first, kModeCreateTable, false));
  for (std::size_t i = 1; i < tables.size(); ++i) {
    LgrTableDesc& t = *LgrTableDescOf(tables[i]->block());
    ASSERT_EQ(0, LgrAttachTable(t, 0x42, false)) << names[i];
    EXPECT_EQ(first.btree_file, t.btree_file) << names[i];
  }
  // One use is counted per attached description, so three attaches give 3 even though only one
  // file is open.
  EXPECT_EQ(3, first.shared->use_count);
  EXPECT_EQ(1u, engine.shared_files().size());
  for (auto& t : tables) LgrCloseTable(*LgrTableDescOf(t->block()));
  EXPECT_EQ(0u, engine.shared_files().size());
}

// A second description of the same engine holding the file makes REMOVE of its last table refuse
// with 5 and leave the file on disk.
TEST_F(LgrTablesTest, RemoveOfTheLastTableDeletesTheFileUnlessInUse) {
  auto a = Described(decl_);
  ASSERT_EQ(0, Create(*a));
  auto holder = Described(decl_);
  ASSERT_EQ(0, LgrAttachTable(T(*holder), 0x42, false));
  auto r = Described(decl_);
  EXPECT_EQ(di::ErrAccessDenied, LgrRemoveTable(T(*r)));
  EXPECT_TRUE(layer_.Exists("/db/data.lgr"));
  LgrCloseTable(T(*holder));
  // REMOVE requires a description that is not attached, so the retry uses a freshly built one.
  LgrFreeTableDesc(r->block());
  ASSERT_EQ(0, LgrBuildTableDesc(r->block()));
  EXPECT_EQ(0, LgrRemoveTable(T(*r)));
  EXPECT_FALSE(layer_.Exists("/db/data.lgr"));
}

// The holder's engine is a second station over the same layer. Its table stays open after its
// scope ends and after the end of access.
TEST_F(LgrTablesTest, AnotherEngineHoldingTheFileRefusesRemove) {
  auto a = Described(decl_);
  ASSERT_EQ(0, Create(*a));
  LgrEngine station(&layer_);
  std::unique_ptr<di::FileInstance> held;
  {
    LgrScopedEngine other(station);
    held = Described(decl_);
    ASSERT_EQ(0, LgrAttachTable(T(*held), 0x42, false));
    // The attach leaves access open for its caller, so it is ended here before leaving the other
    // station's scope.
    LgrEndAccess(*T(*held).btree_file);
  }
  auto r = Described(decl_);
  EXPECT_EQ(di::ErrAccessDenied, LgrRemoveTable(T(*r)));
  EXPECT_TRUE(layer_.Exists("/db/data.lgr"));
  LgrCloseTable(T(*held));
}

// Builds a dynamic index, empties the table and reopens it. EMPTY forgets dynamic indexes and
// rewrites the definition, so the reattach still matches the declaration and returns 0.
TEST_F(LgrTablesTest, BuildIndexThenEmptyCloseAndOpen) {
  di::FileDeclaration decl("T");
  decl.Name("/db/dyn.lgr");
  decl.String("Name", 8);
  decl.Key("Dyn", {}, di::KeyIndex);
  auto a = Described(decl);
  ASSERT_EQ(0, Create(*a));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x12, false));
  // Dyn is the only key, declared with no components; they are given at run time from the field
  // list string.
  LgrKeyDesc& dyn = *T(*a).keys[0];
  ASSERT_EQ(0, LgrSetIndexComponents(T(*a), dyn, "T:NAME"));
  AddRecord(T(*a), "bob", 0);
  ASSERT_EQ(0, LgrBuildKeys(T(*a), dyn, nullptr));
  ASSERT_EQ(0, LgrEmptyTable(T(*a)));
  ASSERT_EQ(0, LgrCloseTable(T(*a)));
  LgrFreeTableDesc(a->block());
  ASSERT_EQ(0, LgrBuildTableDesc(a->block()));
  EXPECT_EQ(0, LgrAttachTable(T(*a), 0x22, false));
  LgrCloseTable(T(*a));
}

TEST_F(LgrTablesTest, FilteredBuildWithoutAnEvaluatorChangesNothing) {
  di::FileDeclaration decl("T");
  decl.Name("/db/dyn.lgr");
  decl.String("Name", 8);
  decl.Key("Dyn", {}, di::KeyIndex);
  auto a = Described(decl);
  ASSERT_EQ(0, Create(*a));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x12, false));
  LgrKeyDesc& dyn = *T(*a).keys[0];
  ASSERT_EQ(0, LgrSetIndexComponents(T(*a), dyn, "T:NAME"));
  // A filter expression needs an evaluator, which this engine has none of, so the build is
  // refused.
  EXPECT_EQ(di::ErrUnsupportedFileDriverFunction, LgrBuildKeys(T(*a), dyn, "T:NAME = 'x'"));
  LgrCloseTable(T(*a));
}

// Records n0 to n99 go in, then a second n5 that breaks the unique K_Name.
TEST_F(LgrTablesTest, BuildAfterAppendsAndDuplicates) {
  auto a = Described(decl_);
  ASSERT_EQ(0, Create(*a));
  ASSERT_EQ(0, LgrAttachTable(T(*a), 0x12, false));
  for (int i = 0; i < 100; ++i) AddRecord(T(*a), "n" + std::to_string(i), i);
  const std::uint32_t dup = AddRecord(T(*a), "n5", 5);
  // The flag asks for a full build of every key rather than a partial one.
  T(*a).table_flags |= kFullBuild;
  EXPECT_EQ(di::ErrCreatesDuplicateKey, LgrRebuildAllKeys(T(*a), false));
  LgrMetaCounts meta;
  // The build stops at the duplicate. The first 100 records were stored, so count is 100, and mark
  // holds the colliding record's number to show the key is incomplete.
  ASSERT_EQ(0, LgrReadMeta(*T(*a).keys[0]->meta_cursor, &meta));
  EXPECT_EQ(100u, meta.count);
  EXPECT_EQ(dup, meta.mark);
  LgrCloseTable(T(*a));
}

// Counts the entries of a key in its tree.
std::uint32_t CountEntries(LgrTableDesc& t, LgrKeyDesc& key) {
  // Builds the search key as the 4-byte big-endian table number followed by the key's index byte,
  // and counts entries only while that 5-byte prefix matches.
  std::vector<std::uint8_t> at(5);
  PutBigU32(at.data(), t.table_number);
  at[4] = key.key_index;
  const std::vector<std::uint8_t> prefix = at;
  std::uint32_t n = 0;
  for (;;) {
    LgrItem* e = nullptr;
    EXPECT_EQ(0, LgrNextItem(*key.tree, at, &e));
    if (e == nullptr || !std::equal(prefix.begin(), prefix.end(), e->key().begin())) return n;
    // Moving the search key to the found entry is what advances the walk; without it the same
    // entry would be found forever.
    at.assign(e->key().begin(), e->key().end());
    ++n;
  }
}

class LgrBigBuildTest : public LgrTablesTest {
 protected:
  // The big engine runs over a layer that can be told to fail. Its scope, built last, makes it
  // current in place of the fixture's engine.
  LgrBigBuildTest()
      : failing_(&layer_), big_engine_(&failing_), big_scope_(big_engine_), big_("B") {
    big_.Name("/db/big.lgr");
    big_.String("Name", 200);
    big_.Key("K_Name", {1});
    big_.Key("Dyn", {}, di::KeyIndex);
    table_ = Described(big_);
    EXPECT_EQ(0, Create(*table_));
    EXPECT_EQ(0, LgrAttachTable(T(*table_), 0x12, false));
    for (int i = 0; i < kRecords; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "n%05d", i);
      AddRecord(T(*table_), name, 0);
    }
    // Count 0 with mark 1 leaves K_Name recorded as incomplete, so a later build has work to
    // finish.
    EXPECT_EQ(0, LgrWriteMeta(*T(*table_).keys[0]->meta_cursor, {0, 1}));
    // The inserts and the rewritten counters are committed, so the layer holds this state before
    // any test injects failures.
    T(*table_).btree_file->dirty = true;
    EXPECT_EQ(0, LgrCommit(*T(*table_).btree_file));
  }
  // Closing in the destructor body runs while the big engine's scope is still alive, before the
  // members are destroyed.
  ~LgrBigBuildTest() override { LgrCloseTable(T(*table_)); }

  // 2000 records of 200 bytes is far more than fits in 40 pages.
  static constexpr int kRecords = 2000;  // entries of 200 bytes: far more than 40 pages
  os::FailingFileLayer failing_;
  LgrEngine big_engine_;
  LgrScopedEngine big_scope_;
  di::FileDeclaration big_;
  std::unique_ptr<di::FileInstance> table_;
};

TEST_F(LgrBigBuildTest, DynamicIndexKeepsAllItsEntries) {
  LgrTableDesc& t = T(*table_);
  LgrKeyDesc& dyn = *t.keys[1];
  ASSERT_EQ(0, LgrSetIndexComponents(t, dyn, "B:NAME"));
  ASSERT_EQ(0, LgrBuildKeys(t, dyn, nullptr));
  // Both the tree walk and the counters must report all 2000 entries.
  EXPECT_EQ(static_cast<std::uint32_t>(kRecords), CountEntries(t, dyn));
  LgrMetaCounts meta;
  ASSERT_EQ(0, LgrReadMeta(*dyn.meta_cursor, &meta));
  EXPECT_EQ(static_cast<std::uint32_t>(kRecords), meta.count);
}

TEST_F(LgrBigBuildTest, AFailedCommitStopsTheBuildAndTheNextBuildCompletesIt) {
  LgrTableDesc& t = T(*table_);
  LgrKeyDesc& key = *t.keys[0];
  // Makes one write of the layer fail with a full disk during the build's commit.
  failing_.FailNth(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
  EXPECT_EQ(os::kErrDiskFull, LgrBuildKeys(t, key, nullptr));
  failing_.Clear();
  LgrMetaCounts meta;
  ASSERT_EQ(0, LgrReadMeta(*key.meta_cursor, &meta));
  EXPECT_EQ(1u, meta.mark);  // the value last committed
  // After the failure is cleared, a second build finishes the key: the mark returns to 0 and count
  // and tree both hold all 2000 entries.
  ASSERT_EQ(0, LgrBuildKeys(t, key, nullptr));
  ASSERT_EQ(0, LgrReadMeta(*key.meta_cursor, &meta));
  EXPECT_EQ(0u, meta.mark);
  EXPECT_EQ(static_cast<std::uint32_t>(kRecords), meta.count);
  EXPECT_EQ(static_cast<std::uint32_t>(kRecords), CountEntries(t, key));
}

// COPY and RENAME over tables of a STRING(8) with one unique key and a memo.
class LgrCopyTest : public LgrTablesTest {
 protected:
  std::unique_ptr<di::FileInstance> Table(const std::string& name) {
    auto decl = std::make_unique<di::FileDeclaration>("C");
    decl->Name(name);
    decl->Attributes(di::AttrCreate);
    decl->String("Name", 8);
    decl->Key("K", {1});
    decl->Memo("M", 300);
    auto instance = Described(*decl);
    // The declaration is kept in the fixture so it outlives every instance made from it.
    decls_.push_back(std::move(decl));
    return instance;
  }
  // Creates the table with one record, its key entry and two memo chunks.
  std::uint32_t Fill(const std::string& name) {
    auto i = Table(name);
    EXPECT_EQ(0, Create(*i));
    EXPECT_EQ(0, LgrAttachTable(T(*i), 0x42, false));
    LgrTableDesc& t = T(*i);
    const std::uint32_t r = AddRecord(t, "rec", 0);
    EXPECT_EQ(0, LgrInsertItem(*t.btree_file, LgrMakeKeyEntry(t.table_number, *t.keys[0], t.record,
                                                              t.record_size, r)));
    for (std::uint16_t chunk = 0; chunk < 2; ++chunk) {
      EXPECT_EQ(0, LgrInsertItem(*t.btree_file, LgrMakeItem(LgrMemoKey(t.table_number, r, 0, chunk),
                                                            std::vector<std::uint8_t>(10, 'm'))));
    }
    EXPECT_EQ(0, LgrCloseTable(t));
    return r;
  }
  // The record numbers of table `name`: data, key entry, memo chunks.
  std::vector<std::uint32_t> Numbers(const std::string& name, std::uint32_t* table = nullptr) {
    auto i = Table(name);
    std::vector<std::uint32_t> out;
    // A table that cannot be attached yields an empty list; it is still closed, as every attach
    // outcome requires.
    if (LgrAttachTable(T(*i), 0x22, false) != 0) {
      LgrCloseTable(T(*i));
      return out;
    }
    LgrTableDesc& t = T(*i);
    if (table) *table = t.table_number;
    std::vector<std::uint8_t> at(4);
    PutBigU32(at.data(), t.table_number);
    for (;;) {
      LgrItem* e = nullptr;
      EXPECT_EQ(0, LgrNextItem(*t.btree_file, at, &e));
      if (e == nullptr || GetBigU32(e->bytes()) != t.table_number) break;
      at.assign(e->key().begin(), e->key().end());
      // The byte after the table number gives the item's kind. Data and memo items hold the record
      // number right after it, while kinds below data are key entries whose number is read from
      // the entry.
      const std::uint8_t kind = e->bytes()[4];
      if (kind == kKindData || kind == kKindMemo) out.push_back(GetBigU32(e->bytes() + 5));
      if (kind < kKindData) out.push_back(LgrKeyEntryRecord(*e));
    }
    LgrCloseTable(t);
    return out;
  }
  std::vector<std::unique_ptr<di::FileDeclaration>> decls_;
};

// The target file already holds OTHER and MORE, so the copy must be renumbered above b's last
// number rather than keep r.
TEST_F(LgrCopyTest, CopyAcrossFilesRenumbersEveryRecord) {
  Fill("/db/b.lgr\\!OTHER");
  Fill("/db/b.lgr\\!MORE");
  const std::uint32_t r = Fill("/db/a.lgr\\!SRC");
  auto src = Table("/db/a.lgr\\!src");
  // Surrounding spaces and the lower-case table name still reach table COPY in b.lgr.
  ASSERT_EQ(0, LgrCopyTable(T(*src), " /db/b.lgr\\!copy ", false));
  const std::vector<std::uint32_t> copied = Numbers("/db/b.lgr\\!COPY");
  ASSERT_EQ(4u, copied.size());  // key entry, data, two chunks
  // All four items of the copy share one new number, so the record, its key entry and its memo
  // chunks stay linked.
  for (std::uint32_t n : copied) EXPECT_EQ(copied[0], n);
  EXPECT_GT(copied[0], r);
  EXPECT_EQ((std::vector<std::uint32_t>{r, r, r, r}), Numbers("/db/a.lgr\\!SRC"));
  EXPECT_EQ(4u, Numbers("/db/b.lgr\\!OTHER").size());
}

// A RENAME inside one file only renames: the four items keep r and the table keeps its number. The
// old name no longer attaches, so its list is empty.
TEST_F(LgrCopyTest, RenameWithinAFileKeepsTheNumbers) {
  const std::uint32_t r = Fill("/db/a.lgr\\!SRC");
  std::uint32_t before = 0, after = 0;
  Numbers("/db/a.lgr\\!SRC", &before);
  auto src = Table("/db/a.lgr\\!SRC");
  ASSERT_EQ(0, LgrCopyTable(T(*src), "/db/a.lgr\\!NEW", true));
  EXPECT_EQ((std::vector<std::uint32_t>{r, r, r, r}), Numbers("/db/a.lgr\\!NEW", &after));
  EXPECT_EQ(before, after);
  EXPECT_TRUE(Numbers("/db/a.lgr\\!SRC").empty());
}

TEST_F(LgrCopyTest, RenameOntoAnExistingTableGives5) {
  const std::uint32_t r = Fill("/db/a.lgr\\!SRC");
  Fill("/db/a.lgr\\!NEW");
  auto src = Table("/db/a.lgr\\!SRC");
  // An existing target table makes RENAME refuse with 5, and the source keeps all four items.
  EXPECT_EQ(di::ErrAccessDenied, LgrCopyTable(T(*src), "/db/a.lgr\\!NEW", true));
  EXPECT_EQ((std::vector<std::uint32_t>{r, r, r, r}), Numbers("/db/a.lgr\\!SRC"));
}

// Names without \! make whole-file tables. Copying onto the existing b.lgr must not overwrite it,
// so the table goes in record by record next to OTHER.
TEST_F(LgrCopyTest, WholeFileCopyOntoAnExistingFileReplacesNothing) {
  Fill("/db/b.lgr\\!OTHER");
  Fill("/db/a.lgr");
  auto src = Table("/db/a.lgr");
  ASSERT_EQ(0, LgrCopyTable(T(*src), "/db/b.lgr", false));
  EXPECT_EQ(4u, Numbers("/db/b.lgr\\!OTHER").size());
  EXPECT_EQ(4u, Numbers("/db/b.lgr").size());
  auto whole = Table("/db/a.lgr");
  // c.lgr does not exist yet, so the whole file is copied and the two files are byte-identical.
  ASSERT_EQ(0, LgrCopyTable(T(*whole), "/db/c.lgr", false));
  std::string a, c;
  ASSERT_TRUE(layer_.GetContents("/db/a.lgr", &a));
  ASSERT_TRUE(layer_.GetContents("/db/c.lgr", &c));
  EXPECT_EQ(a, c);
}

TEST_F(LgrCopyTest, RenumberingBeyondTheNumberRangeIsRefused) {
  Fill("/db/a.lgr\\!SRC");
  Fill("/db/b.lgr\\!OTHER");
  {
    auto i = Table("/db/b.lgr\\!OTHER");
    ASSERT_EQ(0, LgrAttachTable(T(*i), 0x42, false));
    std::uint8_t high[4];
    PutBigU32(high, 0xFDFFFFFDu);  // the copy's numbers would pass 0xFDFFFFFF
    // Setting the last number needs write access, as drawing one does.
    LgrBeginWriteAccess(*T(*i).btree_file);
    LgrSetLastNumber(*T(*i).btree_file, high);
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  std::string before;
  ASSERT_TRUE(layer_.GetContents("/db/b.lgr", &before));
  auto src = Table("/db/a.lgr\\!SRC");
  // The copy would pass the number range, so it is refused with 5 before anything is written;
  // b.lgr stays byte-identical.
  EXPECT_EQ(di::ErrAccessDenied, LgrCopyTable(T(*src), "/db/b.lgr\\!COPY", false));
  std::string after;
  ASSERT_TRUE(layer_.GetContents("/db/b.lgr", &after));
  EXPECT_TRUE(before == after);
}

TEST_F(LgrTablesTest, RemoveOfOneOfTwoTablesKeepsTheOther) {
  di::FileDeclaration pets_decl("T");
  pets_decl.Name("/db/data.lgr\\!pets");
  pets_decl.String("Name", 8);
  pets_decl.Long("Age");
  auto people = Described(decl_);
  auto pets = Described(pets_decl);
  std::uint32_t pet = 0;
  // Each pass creates one table and adds a record; pet keeps the number drawn in the second pass,
  // the pets table.
  for (di::FileInstance* i : {people.get(), pets.get()}) {
    ASSERT_EQ(0, Create(*i));
    ASSERT_EQ(0, LgrAttachTable(T(*i), 0x42, false));
    pet = AddRecord(T(*i), "rex", 3);
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  auto gone = Described(decl_);
  ASSERT_EQ(0, LgrRemoveTable(T(*gone)));
  EXPECT_TRUE(layer_.Exists("/db/data.lgr"));
  auto again = Described(decl_);
  // Once people is removed its name is gone from the file, so the attach without create gives 2.
  EXPECT_EQ(di::ErrFileNotFound, LgrAttachTable(T(*again), 0x22, false));
  LgrCloseTable(T(*again));
  auto kept = Described(pets_decl);
  ASSERT_EQ(0, LgrAttachTable(T(*kept), 0x22, false));
  LgrItem* record = nullptr;
  ASSERT_EQ(0, LgrFindExact(*T(*kept).btree_file, LgrDataKey(T(*kept).table_number, pet), &record));
  ASSERT_NE(nullptr, record);
  EXPECT_EQ("rex", DataOf(record).substr(0, 3));
  // Only the pets' records are left in the file.
  LgrItem* first = nullptr;
  // An empty search key finds the file's first item. It belongs to pets, so nothing of the people
  // table is left before it.
  ASSERT_EQ(0, LgrNextItem(*T(*kept).btree_file, {}, &first));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(T(*kept).table_number, GetBigU32(first->bytes()));
  LgrCloseTable(T(*kept));
}

TEST_F(LgrTablesTest, TheFirstOpenersModeWins) {
  auto created = Described(decl_);
  ASSERT_EQ(0, Create(*created));
  std::string before;
  ASSERT_TRUE(layer_.GetContents("/db/data.lgr", &before));
  {
    // Read only first: a later read-write open of the engine shares the
    // read-only file, and its changes cannot be written.
    auto reader = Described(decl_);
    auto writer = Described(decl_);
    ASSERT_EQ(0, LgrAttachTable(T(*reader), 0x40, false));
    ASSERT_EQ(0, LgrAttachTable(T(*writer), 0x42, false));
    EXPECT_EQ(T(*reader).btree_file, T(*writer).btree_file);
    // The writer shares the file opened by the reader and takes on the reader's mode, 0x40, not
    // its own 0x42.
    EXPECT_EQ(0x40, T(*writer).shared->open_mode);
    AddRecord(T(*writer), "ann", 1);
    // The writer's added record cannot be committed under the shared mode, so the close fails and
    // the file's bytes are unchanged.
    EXPECT_NE(0, LgrCloseTable(T(*writer)));
    LgrCloseTable(T(*reader));
    std::string after;
    ASSERT_TRUE(layer_.GetContents("/db/data.lgr", &after));
    EXPECT_TRUE(before == after);
  }
  {
    // Exclusive first: later opens of the engine share it, another
    // station is refused.
    auto owner = Described(decl_);
    auto sharer = Described(decl_);
    ASSERT_EQ(0, LgrAttachTable(T(*owner), 0x12, false));
    ASSERT_EQ(0, LgrAttachTable(T(*sharer), 0x40, false));
    EXPECT_EQ(T(*owner).btree_file, T(*sharer).btree_file);
    // This time the first opener's 0x12 is the mode the later 0x40 opener shares.
    EXPECT_EQ(0x12, T(*sharer).shared->open_mode);
    LgrEngine station(&layer_);
    {
      LgrScopedEngine other(station);
      auto refused = Described(decl_);
      // Another station is refused with 5 even for a 0x40 open while this engine holds the file
      // with 0x12. The refused description is still closed.
      EXPECT_EQ(di::ErrAccessDenied, LgrAttachTable(T(*refused), 0x40, false));
      LgrCloseTable(T(*refused));
    }
    LgrCloseTable(T(*sharer));
    LgrCloseTable(T(*owner));
  }
  EXPECT_EQ(0u, engine_.shared_files().size());
}

}  // namespace
}  // namespace lgr

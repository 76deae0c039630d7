// Keys, writes and memos through the dispatch, on the location file's
// declaration and small synthetic ones.

#include <gtest/gtest.h>

#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit.h"
#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/record_keys.h"

namespace lgr::testing {
namespace {

// The location record's fields and keys.
constexpr std::uint32_t kLocation = 0, kDescription = 255, kCategory = 355, kRating = 385;
// The field offsets follow on from each other, 0+255=255, 255+100=355 and 355+30=385, and the key
// constants are positions in the declaration's key list, as DoKey takes them.
constexpr std::size_t kKLocation = 0, kKDescription = 1, kKRating = 4;

class LocationTest : public DispatchFixture {
 public:
  // Each test gets a freshly created and opened file named URL_L from the location declaration.
  void SetUp() override {
    DispatchFixture::SetUp();
    file_ = &Instance(DeclareLocations(), "URL_L");
    Create(*file_);
    Open(*file_);
  }

  Answer Add(std::string_view location, std::string_view description, int rating = 0) {
    // Blanking the whole record first gives every field that is not set below a value of spaces.
    std::memset(file_->record(), ' ', file_->block().RecordSize);
    SetString(*file_, kLocation, 255, location);
    SetString(*file_, kDescription, 100, description);
    SetString(*file_, kCategory, 30, "Cat");
    file_->record()[kRating] = 0;
    // The rating goes in as two bytes, the first zero and the second the value.
    file_->record()[kRating + 1] = static_cast<char>(rating);
    // Do rather than Ok, so that tests can check a refused ADD's error.
    return Do(*file_, di::OpAdd);
  }
  std::string Location() { return GetString(*file_, kLocation, 255); }
  std::vector<std::string> ReadLocations(std::int32_t code = di::OpNext) {
    std::vector<std::string> out;
    while (Do(*file_, code).error == 0) out.push_back(Location());
    return out;
  }
  std::intptr_t Records() { return Ok(*file_, di::OpRecords).value; }
  std::intptr_t KeyRecords(std::size_t key) { return DoKey(*file_, key, di::OpRecordsKey).value; }

  di::FileInstance* file_ = nullptr;
};

TEST_F(LocationTest, UniqueNoCaseLocationRefusesItsUpperCaseTwin) {
  ASSERT_EQ(Add("http://a.com", "A").error, 0);
  ASSERT_EQ(Add("http://b.com", "B").error, 0);
  // The refused upper-case twin must leave the counts at two, so it wrote no data item and no key
  // entry.
  EXPECT_EQ(Add("HTTP://A.COM", "A again").error, di::ErrCreatesDuplicateKey);
  EXPECT_EQ(DoKey(*file_, kKLocation, di::OpDuplicate).value, 1);
  EXPECT_EQ(Ok(*file_, di::OpDuplicateAny).value, 1);
  EXPECT_EQ(Records(), 2);
  EXPECT_EQ(KeyRecords(kKLocation), 2);
  EXPECT_EQ(KeyRecords(kKDescription), 2);
  // A key with duplicates never answers 1.
  EXPECT_EQ(DoKey(*file_, kKDescription, di::OpDuplicate).value, 0);
}

TEST_F(LocationTest, RatingIsDescending) {
  Add("http://one.com", "one", 1);
  Add("http://nine.com", "nine", 9);
  DoKey(*file_, kKRating, di::OpSetKey);
  // Nine was added after one yet comes first, so the rating key runs from high to low.
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"http://nine.com", "http://one.com"}));
}

TEST_F(LocationTest, EqualDuplicateValuesComeInRecordNumberOrder) {
  for (const char* l : {"http://c.com", "http://a.com", "http://b.com"}) Add(l, "same");
  Add("http://z.com", "other");
  DoKey(*file_, kKDescription, di::OpSetKey);
  // The three equal "same" values come in the order they were added (c, a, b), which is record
  // number order; "other" sorts before them.
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"http://z.com", "http://c.com",
                                                       "http://a.com", "http://b.com"}));
  DoKey(*file_, kKDescription, di::OpSetKey);
  EXPECT_EQ(
      ReadLocations(di::OpPrevious),
      (std::vector<std::string>{"http://b.com", "http://a.com", "http://c.com", "http://z.com"}));
  // The test expects the upper-case value to find the first of the lower-case entries.
  SetString(*file_, kDescription, 100, "SAME");
  EXPECT_EQ(DoKey(*file_, kKDescription, di::OpGetByKey).error, 0);
  EXPECT_EQ(Location(), "http://c.com");
}

TEST_F(LocationTest, BlankOptionalKeyHasNoEntry) {
  Add("", "no location");
  Add("http://a.com", "a");
  // Only the record with a location has an entry; the blank one is still counted by Records.
  EXPECT_EQ(KeyRecords(kKLocation), 1);
  DoKey(*file_, kKLocation, di::OpSetKey);
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"http://a.com"}));
  Ok(*file_, di::OpSet);
  // Reading in record order after SET shows the blank record that the key skips.
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"", "http://a.com"}));
}

TEST_F(LocationTest, PutMovesTheEntryAndRefusesADuplicate) {
  Add("http://a.com", "a");
  Add("http://b.com", "b");
  const std::intptr_t b = Ok(*file_, di::OpPointer).value;
  SetString(*file_, kLocation, 255, "http://c.com");
  Ok(*file_, di::OpPut);
  DoKey(*file_, kKLocation, di::OpSetKey);
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"http://a.com", "http://c.com"}));
  // Still two entries, so PUT removed b's old entry as well as adding c's.
  EXPECT_EQ(KeyRecords(kKLocation), 2);

  Ok(*file_, di::OpGet, {b});
  const std::string position = Ok(*file_, di::OpPosition).text;
  SetString(*file_, kLocation, 255, "HTTP://A.COM");
  // This PUT clashes with a's entry and must change nothing: REGET by the saved position shows
  // c.com still stored, and the key order is unchanged.
  Fails(*file_, di::OpPut, di::ErrCreatesDuplicateKey);
  Ok(*file_, di::OpReget, {}, {position});
  EXPECT_EQ(Location(), "http://c.com");
  DoKey(*file_, kKLocation, di::OpSetKey);
  EXPECT_EQ(ReadLocations(), (std::vector<std::string>{"http://a.com", "http://c.com"}));
}

// Every record of the file whose key begins with `prefix`, as key sizes.
std::vector<std::size_t> DataSizesWithPrefix(LgrBTreeFile& file, const LgrKey& prefix) {
  std::vector<std::size_t> sizes;
  LgrItem* item = nullptr;
  EXPECT_EQ(LgrNextItem(file, prefix, &item), 0);
  while (item != nullptr && item->key_length >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), item->bytes())) {
    sizes.push_back(item->data().size());
    EXPECT_EQ(LgrNextItemAfter(file, item, &item), 0);
  }
  return sizes;
}

LgrKey ChunkPrefix(const LgrTableDesc& t, std::uint32_t record) {
  LgrKey key = LgrMemoKey(t.table_number, record, 0, 0);
  // The first nine bytes of the memo key for chunk 0, used by the tests as the prefix shared by
  // every chunk stored for the record.
  key.resize(9);
  return key;
}

LgrKey TablePrefix(const LgrTableDesc& t) {
  // Four big-endian bytes of the table number, shared by every item of the table, including its
  // definition and counters.
  LgrKey key(4);
  PutBigU32(key.data(), t.table_number);
  return key;
}

TEST_F(LocationTest, MemoChunksFollowTheText) {
  SetMemo(*file_, 0, std::string(600, 'm'));
  Add("http://a.com", "a");
  const auto r = static_cast<std::uint32_t>(Ok(*file_, di::OpPointer).value);
  LgrTableDesc& t = State(*file_);
  EXPECT_EQ(DataSizesWithPrefix(*t.btree_file, ChunkPrefix(t, r)),
            (std::vector<std::size_t>{256, 256, 88}));
  SetMemo(*file_, 0, std::string(100, 'n'));
  Ok(*file_, di::OpPut);
  // Rewriting with 100 bytes leaves a single chunk, so the two chunks no longer needed were
  // removed.
  EXPECT_EQ(DataSizesWithPrefix(*t.btree_file, ChunkPrefix(t, r)), (std::vector<std::size_t>{100}));
  SetMemo(*file_, 0, "");
  // The memo buffer is cleared before GET, so the 100 'n' can only come from the stored chunk.
  Ok(*file_, di::OpGet, {r});
  EXPECT_EQ(Memo(*file_, 0), std::string(100, 'n'));

  // NOMEMO: the buffer keeps what it had, and PUT leaves the stored memo.
  SetMemo(*file_, 0, "other");
  Ok(*file_, di::OpNoMemo);
  Ok(*file_, di::OpGet, {r});
  EXPECT_EQ(Memo(*file_, 0), "other");
  Ok(*file_, di::OpPut);
  Ok(*file_, di::OpGet, {r});
  EXPECT_EQ(Memo(*file_, 0), std::string(100, 'n'));
}

TEST_F(LocationTest, DeleteRemovesEntriesAndChunks) {
  SetMemo(*file_, 0, std::string(300, 'm'));
  Add("http://a.com", "a");
  const auto r = static_cast<std::uint32_t>(Ok(*file_, di::OpPointer).value);
  LgrTableDesc& t = State(*file_);
  const std::size_t before = DataSizesWithPrefix(*t.btree_file, TablePrefix(t)).size();
  Ok(*file_, di::OpDelete);
  EXPECT_TRUE(DataSizesWithPrefix(*t.btree_file, ChunkPrefix(t, r)).empty());
  // 6 key entries, the data record and 2 chunks went; definition and
  // counters stay.
  EXPECT_EQ(DataSizesWithPrefix(*t.btree_file, TablePrefix(t)).size(), before - 9);
  EXPECT_EQ(Records(), 0);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(KeyRecords(k), 0) << k;
  Fails(*file_, di::OpGet, di::ErrRecordNotFound, {r});
}

TEST_F(LocationTest, StoredMemoLongerThanItsBufferFillsItExactly) {
  SetMemo(*file_, 0, std::string(1000, 'm'));
  Add("http://a.com", "a");
  const auto r = static_cast<std::uint32_t>(Ok(*file_, di::OpPointer).value);
  LgrTableDesc& t = State(*file_);
  // A foreign or damaged file: two more chunks than the memo can hold.
  LgrBTreeFile& tree = *t.btree_file;
  // Direct inserts into the tree need their own write access, ended before the dispatch reads
  // again.
  ASSERT_EQ(LgrBeginWriteAccess(tree), 0);
  // 1000 bytes fill chunks 0 to 3 (3 × 256 + 232), so chunks 4 and 5 lie beyond what the memo
  // holds.
  for (std::uint16_t c : {4, 5}) {
    const std::string bytes(256, 'Z');
    ASSERT_EQ(LgrInsertItem(
                  tree, LgrMakeItem(LgrMemoKey(t.table_number, r, 0, c),
                                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              bytes.size()))),
              0);
  }
  ASSERT_EQ(LgrEndWriteAccess(tree), 0);
  Ok(*file_, di::OpGet, {r});
  // The extra 'Z' chunks must not appear: the memo reads back as exactly the 1000 bytes added.
  EXPECT_EQ(Memo(*file_, 0), std::string(1000, 'm'));
}

// Three unique keys, one duplicate key and an index key.
class SmallKeysTest : public DispatchFixture {
 public:
  void SetUp() override {
    // Three 4-byte strings at offsets 0, 4 and 8 with one key each; K_INDEX, key 3, is an index
    // key allowing duplicates on A.
    DispatchFixture::SetUp();
    auto decl = std::make_unique<di::FileDeclaration>("K");
    decl->Driver(&LgrDispatch).NameVariable(255, "").Attributes(di::AttrCreate);
    const int a = decl->String("A", 4);
    const int b = decl->String("B", 4);
    const int c = decl->String("C", 4);
    decl->Key("K_A", {a});
    decl->Key("K_B", {b});
    decl->Key("K_C", {c});
    decl->Key("K_INDEX", {a}, di::KeyIndex | di::KeyDup);
    declarations_.push_back(std::move(decl));
    file_ = &Instance(*declarations_.back(), "keys");
    Create(*file_);
    Open(*file_, 0x22);
  }
  Answer Add(std::string_view a, std::string_view b, std::string_view c) {
    SetString(*file_, 0, 4, a);
    SetString(*file_, 4, 4, b);
    SetString(*file_, 8, 4, c);
    return Do(*file_, di::OpAdd);
  }
  // Adds a1, a2 and a3, builds the index, and reads a2.
  void GetSecondOfThreeIndexed() {
    Add("a1", "b1", "c1");
    Add("a2", "b2", "c2");
    const std::intptr_t second = Ok(*file_, di::OpPointer).value;
    Add("a3", "b3", "c3");
    // The index is built only after all three records exist, so its entries hold the values they
    // had then.
    EXPECT_EQ(DoKey(*file_, 3, di::OpBuildKey).error, 0);
    Ok(*file_, di::OpGet, {second});
  }
  di::FileInstance* file_ = nullptr;
};

TEST_F(SmallKeysTest, AddDuplicatingTheSecondKeyWritesNothing) {
  ASSERT_EQ(Add("a1", "b1", "c1").error, 0);
  const std::intptr_t first = Ok(*file_, di::OpPointer).value;
  // The clash is on K_B, the second key, after K_A could already have taken an entry for a2.
  EXPECT_EQ(Add("a2", "b1", "c2").error, di::ErrCreatesDuplicateKey);
  EXPECT_EQ(Ok(*file_, di::OpRecords).value, 1);
  // Each unique key still has just a1's entry.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(DoKey(*file_, k, di::OpRecordsKey).value, 1) << k;
  // K_A got no entry for a2, and no data record was written.
  SetString(*file_, 0, 4, "a2");
  EXPECT_EQ(DoKey(*file_, 0, di::OpGetByKey).error, di::ErrRecordNotFound);
  Ok(*file_, di::OpSet);
  Ok(*file_, di::OpNext);
  // Record order yields a single record, so no data item for a2 exists.
  Fails(*file_, di::OpNext, di::ErrRecordNotAvailable);
  // The number stays used.
  ASSERT_EQ(Add("a3", "b3", "c3").error, 0);
  // The refused ADD used first + 1.
  EXPECT_EQ(Ok(*file_, di::OpPointer).value, first + 2);
}

TEST_F(SmallKeysTest, NextPassesOverAStaleIndexEntry) {
  GetSecondOfThreeIndexed();
  // Deleting a2 after the index was built leaves a stale index entry that NEXT must pass over.
  Ok(*file_, di::OpDelete);
  DoKey(*file_, 3, di::OpSetKey);
  std::vector<std::string> read;
  while (Do(*file_, di::OpNext).error == 0) read.push_back(GetString(*file_, 0, 4));
  EXPECT_EQ(read, (std::vector<std::string>{"a1", "a3"}));
}

// A NEXT or PREVIOUS asked for its position gives what POSITION gives
// right after it, in the order of every key, either way: by a unique key,
// by keys with duplicates, and by an index key whose entry for a record
// still holds the value the record had when the index was built.
TEST_F(SmallKeysTest, AReadGivesThePositionPositionWouldGiveInEveryOrder) {
  GetSecondOfThreeIndexed();
  SetString(*file_, 0, 4, "z2");
  // PUT changes a2 to z2 after the index build, so key 3's entry for it keeps a2.
  Ok(*file_, di::OpPut);
  for (std::size_t key = 0; key < 4; ++key) {
    for (const std::int32_t code : {di::OpNext, di::OpPrevious}) {
      SCOPED_TRACE(::testing::Message() << "key " << key << " op " << code);
      DoKey(*file_, key, di::OpSetKey);
      std::vector<std::string> read;
      // The guard bounds the loop at ten reads should the end never be reported.
      for (int guard = 0; guard < 10; ++guard) {
        // A sentinel that a read which fails to set the position would leave in place, making the
        // comparison fail.
        std::string with_read = "left over";
        di::DriverFileState& state = *file_->block().State;
        state.read_position = &with_read;
        state.read_position_key = file_->key(key).Handle;
        const Answer a = Do(*file_, code);
        // Cleared straight after the read so that the POSITION call below is not given the slot.
        state.read_position = nullptr;
        if (a.error != 0) break;
        read.push_back(GetString(*file_, 0, 4));
        EXPECT_EQ(with_read, DoKey(*file_, key, di::OpPositionKey).text) << read.back();
      }
      // Every order has to yield all three records.
      EXPECT_EQ(read.size(), 3u);
      if (key == 3) {
        // The index still files the changed record under its old value.
        EXPECT_EQ(read.at(1), "z2");
      }
    }
  }
}

}  // namespace
}  // namespace lgr::testing

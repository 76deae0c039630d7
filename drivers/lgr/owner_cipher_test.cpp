/*
 * Tests LgrOwnerCipher on its own and through the table and tree layers over an in-memory file
 * layer. The first tests work on raw buffers: round trips, blocks that do not depend on their
 * place, an untouched short tail, key sensitivity and a pinned output. The fixture builds a
 * one-field table declaration with or without an owner, so that opens with matching and differing
 * owners can be compared. A crash test stops a commit at its commit point and checks that only an
 * opener with the owner reads and replays the journal.
 */
#include "drivers/lgr/owner_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/driver_interface/declaration.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/access.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/commit_fixture_for_test.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/record_keys.h"
#include "drivers/lgr/shared_file.h"
#include "drivers/lgr/table_ops.h"
#include "drivers/lgr/test_support.h"
#include "os/memory_file_layer.h"

namespace lgr {
namespace {

// Byte i is i * 37 + 11 modulo 256 (11, 48, 85, ...); as 37 is odd, no two bytes of one 64-byte
// block are equal, so a block is never one repeated value.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

TEST(LgrOwnerCipherTest, RoundTripsForEveryKindOfOwner) {
  const std::string owners[] = {
      "a",                              // the cycle is the letter and its NUL
      "secret", std::string(100, 'x'),  // longer than the key block
      "\xC3\xA9t\xC3\xA9 \xC3\x97",     // bytes above 0x7F
  };
  // Four whole blocks, so Encipher and Decipher each walk several blocks of one buffer.
  const std::vector<std::uint8_t> plain = Pattern(4 * kCipherBlockBytes);
  // An all-zero block is checked too: the cipher must change it even though the plain bytes carry
  // no pattern.
  const std::vector<std::uint8_t> zeros(kCipherBlockBytes, 0);
  for (const std::string& owner : owners) {
    const LgrOwnerCipher cipher(owner);
    std::vector<std::uint8_t> bytes = plain;
    cipher.Encipher(bytes.data(), bytes.size());
    // The owner's size is streamed into each failure message to tell the owners apart.
    EXPECT_NE(plain, bytes) << owner.size();
    std::vector<std::uint8_t> blank = zeros;
    cipher.Encipher(blank.data(), blank.size());
    EXPECT_NE(zeros, blank) << owner.size();
    cipher.Decipher(bytes.data(), bytes.size());
    EXPECT_EQ(plain, bytes) << owner.size();
  }
}

TEST(LgrOwnerCipherTest, BlocksDoNotDependOnTheirPlaceAndAShortTailStays) {
  const LgrOwnerCipher cipher("secret");
  std::vector<std::uint8_t> one = Pattern(kCipherBlockBytes);
  cipher.Encipher(one.data(), one.size());
  std::vector<std::uint8_t> two = Pattern(kCipherBlockBytes);
  two.insert(two.end(), two.begin(), two.end());
  // `two` is the pattern block twice and then 10 bytes of 0x55, 138 bytes in all; whole blocks
  // start only at 0 and 64 (at + 64 <= 138), so both must encipher like `one` and the 10 tail
  // bytes stay 0x55.
  two.resize(2 * kCipherBlockBytes + 10, 0x55);
  cipher.Encipher(two.data(), two.size());
  EXPECT_TRUE(std::equal(one.begin(), one.end(), two.begin()));
  EXPECT_TRUE(std::equal(one.begin(), one.end(), two.begin() + kCipherBlockBytes));
  EXPECT_EQ(std::vector<std::uint8_t>(10, 0x55),
            std::vector<std::uint8_t>(two.end() - 10, two.end()));
}

TEST(LgrOwnerCipherTest, OwnersDifferingInOneLetterGiveOtherBytes) {
  std::vector<std::uint8_t> a(kCipherBlockBytes, 0), b(kCipherBlockBytes, 0);
  // Only the last letter differs; the key set-up reads the owner text round and round, so that
  // letter still reaches the key block before the two self-encipher passes.
  LgrOwnerCipher("secret").Encipher(a.data(), a.size());
  LgrOwnerCipher("secreT").Encipher(b.data(), b.size());
  EXPECT_NE(a, b);
  // Deciphering with the wrong owner does not give the plain bytes back.
  LgrOwnerCipher("secreT").Decipher(a.data(), a.size());
  EXPECT_NE(std::vector<std::uint8_t>(kCipherBlockBytes, 0), a);
}

// Files written with an owner must stay readable by every later version:
// this pins the key set-up, the stride and the block transform.
TEST(LgrOwnerCipherTest, StoredFormatIsPinned) {
  std::vector<std::uint8_t> bytes = Pattern(kCipherBlockBytes);
  LgrOwnerCipher("owner").Encipher(bytes.data(), bytes.size());
  // The expected bytes are fixed output of the current key set-up, stride and block transform; if
  // any of them changes, this comparison fails.
  EXPECT_EQ(testing::Hex("7bc3996d3fadc9f7d5f91e5d0706e6e89b284acd1987449fdbde5a3debe307e1"
                         "57e97ba9ec9bf407c56b11f3dd86299440dafbc921abc2198133db8d93d4f005"),
            bytes);
}

// A table in a file written with an owner.
class LgrOwnedFileTest : public ::testing::Test {
 protected:
  // engine_ is built on layer_ and scope_ on engine_, so the members' declared order is what makes
  // this initialization order valid.
  LgrOwnedFileTest() : engine_(&layer_), scope_(engine_) {}

  // Each call makes a fresh declaration for the same disk path; an empty owner leaves Owner unset,
  // so the file gets no cipher. The declaration is kept in decls_ for the rest of the test.
  std::unique_ptr<di::FileInstance> Table(const std::string& owner) {
    auto decl = std::make_unique<di::FileDeclaration>("T");
    decl->Name("/db/owned.lgr\\!people");
    if (!owner.empty()) decl->Owner(owner);
    decl->String("Name", 16);
    auto instance = decl->NewInstance();
    EXPECT_EQ(0, LgrBuildTableDesc(instance->block()));
    decls_.push_back(std::move(decl));
    return instance;
  }
  static LgrTableDesc& T(di::FileInstance& i) { return *LgrTableDescOf(i.block()); }
  // Opens the table, closes it again and returns the open's result.
  int OpenAndClose(const std::string& owner, std::string* record = nullptr) {
    auto i = Table(owner);
    const int err = LgrAttachTable(T(*i), 0x22, false);
    if (err == 0 && record != nullptr) {
      LgrItem* found = nullptr;
      // Reads the first data record from record number 0 on, so the test sees the stored bytes as
      // deciphered by this open.
      EXPECT_EQ(0, LgrNextItem(*T(*i).btree_file, LgrDataKey(T(*i).table_number, 0), &found));
      if (found != nullptr) record->assign(found->data().begin(), found->data().end());
    }
    LgrCloseTable(T(*i));
    // No shared file may remain once the table is closed, even after a failed open, so every call
    // starts from a closed file.
    EXPECT_EQ(0u, engine_.shared_files().size());
    return err;
  }

  os::MemoryFileLayer layer_;
  LgrEngine engine_;
  LgrScopedEngine scope_;
  std::vector<std::unique_ptr<di::FileDeclaration>> decls_;
};

TEST_F(LgrOwnedFileTest, OnlyTheSameOwnerReadsTheFile) {
  {
    auto i = Table("Secret");
    ASSERT_EQ(0, LgrAttachTable(T(*i), kModeCreateTable, true));
    LgrBTreeFile& file = *T(*i).btree_file;
    EXPECT_TRUE(file.physical.has_cipher());
    std::uint8_t number[4];
    ASSERT_EQ(0, LgrNextNumber(file, number));
    const std::string text = "plain record txt";
    ASSERT_EQ(0, LgrInsertItem(file, LgrMakeItem(LgrDataKey(T(*i).table_number, GetBigU32(number)),
                                                 testing::Bytes(text))));
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  std::string disk;
  ASSERT_TRUE(layer_.GetContents("/db/owned.lgr", &disk));
  // Neither the record text nor the plain table name may appear anywhere in the disk image.
  EXPECT_EQ(std::string::npos, disk.find("plain record"));
  EXPECT_EQ(std::string::npos, disk.find("PEOPLE"));
  EXPECT_EQ(std::string::npos, disk.find("lEdG"));

  std::string record;
  EXPECT_EQ(0, OpenAndClose("Secret", &record));
  EXPECT_EQ("plain record txt", record);
  const struct {
    const char* owner;
    int expected;
  } others[] = {{"", di::ErrInvalidDataFile},
                {"secret", di::ErrInvalidDataFile},
                {"Secret!", di::ErrInvalidDataFile}};
  for (const auto& other : others) {
    EXPECT_EQ(other.expected, OpenAndClose(other.owner)) << other.owner;
  }
  std::string after;
  ASSERT_TRUE(layer_.GetContents("/db/owned.lgr", &after));
  EXPECT_TRUE(disk == after);  // failed opens write nothing
}

// Each of four sessions adds 100 records of 120 bytes, so the file spreads over many pages written
// in separate commits, all through the cipher.
TEST_F(LgrOwnedFileTest, ManyPagesOverSeveralCommitsStayReadable) {
  {
    auto i = Table("Secret");
    ASSERT_EQ(0, LgrAttachTable(T(*i), kModeCreateTable, true));
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  std::uint32_t table = 0;
  for (int session = 0; session < 4; ++session) {
    auto i = Table("Secret");
    ASSERT_EQ(0, LgrAttachTable(T(*i), 0x42, false));
    LgrBTreeFile& file = *T(*i).btree_file;
    table = T(*i).table_number;
    LgrBeginWriteAccess(file);
    for (int n = 0; n < 100; ++n) {
      std::uint8_t number[4];
      ASSERT_EQ(0, LgrNextNumber(file, number));
      ASSERT_EQ(0, LgrInsertItem(file, LgrMakeItem(LgrDataKey(table, GetBigU32(number)),
                                                   std::vector<std::uint8_t>(120, 'a' + session))));
    }
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  auto i = Table("Secret");
  ASSERT_EQ(0, LgrAttachTable(T(*i), 0x22, false));
  int records = 0;
  std::vector<std::uint8_t> at = LgrDataKey(table, 0);
  for (;;) {
    LgrItem* next = nullptr;
    ASSERT_EQ(0, LgrNextItem(*T(*i).btree_file, at, &next));
    // Stops at the first key that is not a 9-byte data key (table 4, kind 1, record 4), which ends
    // this table's records.
    if (next == nullptr || next->key_length != 9 || next->bytes()[4] != kKindData) break;
    at.assign(next->key().begin(), next->key().end());
    ++records;
  }
  // Four sessions of 100 records each give 400.
  EXPECT_EQ(400, records);
  LgrCloseTable(T(*i));
}

// A station that dies at its commit point leaves an enciphered journal: a
// later opener with the owner reads through it and replays it, and the
// replayed file reads back the new state. Without the owner the pending
// header is foreign bytes (36), and nothing is replayed.
TEST(LgrOwnedCrashTest, AJournalLeftAtTheCommitPointIsReadAndReplayedThroughTheCipher) {
  struct CrashHere {};
  const std::string kPath = "owned.lgr";
  os::MemoryFileLayer mem;
  // The cipher is set on the physical layer right after the tree is opened, so with an owner every
  // page read, header included, passes through it.
  auto open = [&](bool read, const std::string& owner) {
    auto f = testing::OpenTree(mem, kPath, read);
    if (!owner.empty()) f->physical.SetCipher(std::make_unique<LgrOwnerCipher>(owner));
    return f;
  };
  testing::Model before;
  {
    auto f = open(false, "Secret");
    for (int i = 0; i < 40; ++i) {
      const std::string key = "r" + std::to_string(100 + i);
      ASSERT_EQ(testing::Put(*f, key, std::string(60, 'a')), 0);
      before[key] = std::string(60, 'a');
    }
    ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  }
  testing::Model after = before;
  {
    auto dying = open(false, "Secret");
    // Throwing at the commit point leaves the journal written but not yet replayed.
    dying->access.crash_point = [](const char* p) {
      if (std::string(p) == "commit-point") throw CrashHere{};
    };
    for (int i = 0; i < 40; i += 3) {  // in place: the old pages go to the journal
      const std::string key = "r" + std::to_string(100 + i);
      ASSERT_EQ(testing::Put(*dying, key, "changed"), 0);
      after[key] = "changed";
    }
    EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
  }
  std::string marked;
  ASSERT_TRUE(mem.GetContents(kPath, &marked));
  {
    // Without the owner the pending header cannot be read, so ReadAll reports ErrInvalidDataFile.
    auto stranger = open(true, "");
    int err = -1;
    testing::ReadAll(*stranger, &err);
    EXPECT_EQ(err, di::ErrInvalidDataFile);
  }
  auto reader = open(true, "Secret");
  EXPECT_EQ(testing::ReadAll(*reader), after);
  std::string now;
  ASSERT_TRUE(mem.GetContents(kPath, &now));
  EXPECT_TRUE(now == marked);  // read access reads through, writes nothing
  // Write access replays the journal, so the disk image now differs from the marked one.
  auto writer = open(false, "Secret");
  EXPECT_EQ(testing::ReadAll(*writer), after);
  ASSERT_TRUE(mem.GetContents(kPath, &now));
  EXPECT_FALSE(now == marked);  // replayed and cleared
  auto fresh = open(true, "Secret");
  EXPECT_EQ(testing::ReadAll(*fresh), after);
}

// The reverse case: a file created without an owner fails to open when an owner is given.
TEST_F(LgrOwnedFileTest, AFileWithoutAnOwnerIsNotReadWithOne) {
  {
    auto i = Table("");
    ASSERT_EQ(0, LgrAttachTable(T(*i), kModeCreateTable, true));
    EXPECT_FALSE(T(*i).btree_file->physical.has_cipher());
    ASSERT_EQ(0, LgrCloseTable(T(*i)));
  }
  EXPECT_EQ(0, OpenAndClose(""));
  EXPECT_EQ(di::ErrInvalidDataFile, OpenAndClose("Secret"));
}

}  // namespace
}  // namespace lgr

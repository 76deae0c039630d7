/*
 * Tests FileDeclaration and FileInstance using one declaration with the "URL" prefix, built in a
 * fixture with three fields, two keys and a memo. Each test takes fresh instances from NewInstance
 * and checks the FileBlock, its KeyBlocks and MemoBlocks. It also checks that destroying an
 * instance frees its driver state and withdraws the block from the transaction list.
 */
#include "drivers/driver_interface/declaration.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/hooks.h"

namespace di {
namespace {

// A dispatch stub that answers 0 to every call; the tests only compare its address with
// FileBlock.Dispatch.
std::intptr_t NoDriver(std::int32_t, FileBlock*, const std::intptr_t*) { return 0; }

class DeclarationTest : public ::testing::Test {
 protected:
  DeclarationTest() : decl_("URL") {
    decl_.Driver(&NoDriver)
        .NameVariable(255, "URL_L")
        .Owner("secret")
        .Attributes(AttrCreate | AttrThread);
    // Location is the first field declared, so location_ is 1, and the keys below use it as a
    // component.
    location_ = decl_.String("Location", 255);
    decl_.String("Category", 30);
    decl_.Byte("Rating");
    decl_.Key("K_Location", {location_}, KeyNoCase);
    // Components -1 and 2 mean Location descending, then Category ascending.
    decl_.Key("K_Desc", {-location_, 2}, KeyDup | KeyOpt);
    decl_.Memo("SiteInfo", 1000);
  }
  FileDeclaration decl_;
  int location_ = 0;
};

TEST_F(DeclarationTest, InstanceHasItsOwnBlocks) {
  auto a = decl_.NewInstance();
  auto b = decl_.NewInstance();
  FileBlock& fa = a->block();
  EXPECT_NE(&fa, &b->block());
  EXPECT_NE(fa.Record, b->block().Record);
  EXPECT_NE(&a->key(0), &b->key(0));
  EXPECT_NE(a->memo(0).Buffer, b->memo(0).Buffer);

  EXPECT_EQ(fa.Dispatch, &NoDriver);
  EXPECT_EQ(fa.Attributes, AttrCreate | AttrThread);
  // 255 + 30 + 1 bytes: two STRING fields and a BYTE, laid out in declaration order.
  EXPECT_EQ(fa.RecordSize, 286u);
  EXPECT_EQ(fa.Layout, &decl_.layout());
  EXPECT_EQ(fa.State, nullptr);
  EXPECT_EQ(TextOf(fa.Owner), "secret");
  EXPECT_EQ(fa.DriverOptions.ptr, nullptr);

  // The name variable: 255 bytes, blank-padded.
  EXPECT_EQ(fa.Name.length, 255);
  EXPECT_EQ(TextOf(fa.Name), "URL_L" + std::string(250, ' '));
  // Each instance has its own name buffer, so SetName on one leaves the other's name untouched.
  a->SetName("OTHER");
  EXPECT_EQ(TrimTrailingBlanks(TextOf(fa.Name)), "OTHER");
  EXPECT_EQ(TrimTrailingBlanks(TextOf(b->block().Name)), "URL_L");

  // A path longer than the variable is kept whole: a cut one names another file.
  const std::string long_path = "/data/" + std::string(300, 'd') + "/URL_L";
  a->SetName(long_path);
  EXPECT_EQ(TextOf(fa.Name), long_path);
  a->SetName("SHORT");
  EXPECT_EQ(TrimTrailingBlanks(TextOf(fa.Name)), "SHORT");
}

TEST_F(DeclarationTest, RecordIsClearedAndMemosBlank) {
  auto a = decl_.NewInstance();
  const FileBlock& f = a->block();
  // A cleared record holds blanks in the 285 text bytes and a zero byte for Rating at offset 285.
  EXPECT_EQ(std::string(f.Record, 285), std::string(285, ' '));
  EXPECT_EQ(f.Record[285], '\0');
  ASSERT_EQ(f.MemoCount, 1);
  const MemoBlock& m = *f.Memos[0];
  EXPECT_EQ(m.MaxSize, 1000u);
  EXPECT_EQ(m.Flags, 1);
  EXPECT_EQ(TextOf(m.Label), "URL:SITEINFO");
  EXPECT_EQ(std::string(m.Buffer, 1000), std::string(1000, ' '));
}

TEST_F(DeclarationTest, KeysCarryComponentsFlagsAndTheirFile) {
  auto a = decl_.NewInstance();
  const FileBlock& f = a->block();
  ASSERT_EQ(f.KeyCount, 2);
  const KeyBlock& k0 = *f.Keys[0];
  EXPECT_EQ(TextOf(k0.Label), "URL:K_LOCATION");
  EXPECT_EQ(k0.Name.ptr, nullptr);
  EXPECT_EQ(k0.Flags, KeyNoCase);
  ASSERT_EQ(k0.ComponentCount, 1);
  EXPECT_EQ(k0.Components[0], 1);
  EXPECT_EQ(k0.File, &a->block());
  const KeyBlock& k1 = *f.Keys[1];
  ASSERT_EQ(k1.ComponentCount, 2);
  EXPECT_EQ(k1.Components[0], -1);
  EXPECT_EQ(k1.Components[1], 2);
  EXPECT_EQ(k1.Flags, KeyDup | KeyOpt);
}

struct LeakCheckState : DriverFileState {
  explicit LeakCheckState(bool* freed) : freed_(freed) {}
  ~LeakCheckState() override { *freed_ = true; }
  bool* freed_;
};

TEST_F(DeclarationTest, DestroyingAnInstanceFreesItsStateAndWithdrawsIt) {
  bool freed = false;
  auto a = decl_.NewInstance();
  // The state is allocated on the heap and handed to the block; the instance's destructor frees it
  // through DriverFileState's virtual destructor.
  a->block().State = new LeakCheckState(&freed);
  AddTransactionFile(&a->block(), StepLock);
  FileBlock* block = &a->block();
  a.reset();
  EXPECT_TRUE(freed);
  // The pointer is kept from before the reset, and TransactionSteps must then report no steps for
  // that block.
  EXPECT_EQ(TransactionSteps(block), 0u);
}

// Uses Name, a constant text, instead of NameVariable; the block's Name is then exactly the given
// string, with no padding.
TEST(DeclarationNoKeysTest, NoKeysOrMemosGiveNullArrays) {
  FileDeclaration plain("P");
  plain.Name("PLAIN.TXT");
  plain.String("LINE", 80);
  auto a = plain.NewInstance();
  EXPECT_EQ(a->block().KeyCount, 0);
  EXPECT_EQ(a->block().Keys, nullptr);
  EXPECT_EQ(a->block().MemoCount, 0);
  EXPECT_EQ(a->block().Memos, nullptr);
  EXPECT_EQ(TextOf(a->block().Name), "PLAIN.TXT");
}

}  // namespace
}  // namespace di

// Transactions through the driver's entry: a second table state closing
// inside a LOGOUT commits nothing, the default control file beside the data
// in the current folder, SEND "TCF=" for the whole engine, and ROLLBACK over
// three files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "drivers/lgr/dispatch_fixture_for_test.h"
#include "drivers/lgr/transaction_fixture_for_test.h"

namespace lgr::testing {
namespace {

// Makes `folder` the current folder for its lifetime.
class ScopedCurrentFolder {
 public:
  // The previous folder is saved before the change so that the destructor can restore it, since
  // the current folder is shared by the whole process.
  explicit ScopedCurrentFolder(const std::string& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
  ~ScopedCurrentFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Each test starts with three tables, a, b and c, each created, open and holding one record, OLD,
// through files_ on the first engine. Seen reads through engine2_, so it shows what another
// station sees on disk.
class TransactionDispatchTest : public DispatchFixture {
 public:
  void SetUp() override {
    DispatchFixture::SetUp();
    decl_ = &DeclareSmall();
    for (const char* name : {"a", "b", "c"}) {
      di::FileInstance& f = Instance(*decl_, name);
      Create(f);
      Open(f);
      AddSmall(f, "OLD", 1);
      files_.push_back(&f);
    }
  }
  // The letter is 'a' plus i, so Path(0) is a.LGR and Path(2) is c.LGR.
  std::string Path(int i) const { return folder_ / (std::string(1, char('a' + i)) + ".LGR"); }
  std::string Disk(int i) const { return os::ReadWholeFile(Path(i)); }
  // The names another station reads from file i.
  std::vector<std::string> Seen(int i) {
    di::FileInstance& f = Instance(*decl_, std::string(1, char('a' + i)), &engine2_);
    Open(f);
    Ok(f, di::OpSet);
    std::vector<std::string> names = ReadNames(f);
    Close(f);
    return names;
  }
  // LOGOUT on each listed file. After it, the tests below expect changes to stay off disk until
  // COMMIT or ROLLBACK.
  void Logout(std::initializer_list<int> which) {
    for (int i : which) Ok(*files_[i], di::OpLogout);
  }

  di::FileDeclaration* decl_ = nullptr;
  std::vector<di::FileInstance*> files_;
};

// A second instance of table a closes while a's transaction holds the NEW record. The disk bytes
// must still equal the bytes from before the LOGOUT, both after that close and after ROLLBACK.
TEST_F(TransactionDispatchTest, ASecondTableStateClosingInsideALogoutCommitsNothing) {
  di::FileInstance& other = Instance(*decl_, "a");
  Open(other);
  const std::string before = Disk(0);
  Logout({0});
  AddSmall(*files_[0], "NEW", 2);
  Close(other);
  EXPECT_EQ(Disk(0), before);
  Ok(*files_[0], di::OpRollback);
  EXPECT_EQ(Disk(0), before);
  EXPECT_EQ(Seen(0), std::vector<std::string>{"OLD"});
  // The same again with COMMIT: the change lands only then.
  di::FileInstance& third = Instance(*decl_, "a");
  Open(third);
  const std::string again = Disk(0);  // the other station's close cut stray bytes
  Logout({0});
  AddSmall(*files_[0], "NEW", 2);
  Close(third);
  EXPECT_EQ(Disk(0), again);
  Ok(*files_[0], di::OpCommit);
  EXPECT_EQ(Seen(0), (std::vector<std::string>{"OLD", "NEW"}));
}

// Only file 0 changed, so COMMIT writes no ledgerly.tcf into the current folder and leaves no mark
// on file 0.
TEST_F(TransactionDispatchTest, OneChangedFileWritesNoControlFileAndNoMark) {
  ScopedCurrentFolder here(folder_.path());
  Logout({0, 1});
  AddSmall(*files_[0], "NEW", 2);
  Ok(*files_[0], di::OpCommit);
  Ok(*files_[1], di::OpCommit);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ledgerly.tcf"));
  EXPECT_FALSE(MarkOf(*os::FileLayer::Default(), Path(0)).has_value());
  EXPECT_EQ(Seen(0), (std::vector<std::string>{"OLD", "NEW"}));
}

// Two changed files get the same mark, and the mark's path is the control file in the current
// folder. Once COMMIT has returned, that control file lists no id.
TEST_F(TransactionDispatchTest, TwoChangedFilesUseTheControlFileInTheCurrentFolder) {
  ScopedCurrentFolder here(folder_.path());
  Logout({0, 1});
  AddSmall(*files_[0], "NEW", 2);
  AddSmall(*files_[1], "NEW", 2);
  Ok(*files_[0], di::OpCommit);
  Ok(*files_[1], di::OpCommit);
  const std::string control = folder_ / "ledgerly.tcf";
  ASSERT_TRUE(std::filesystem::exists(control));
  os::FileLayer& disk = *os::FileLayer::Default();
  EXPECT_TRUE(ListedIds(disk, control).empty());
  const auto ma = MarkOf(disk, Path(0));
  const auto mb = MarkOf(disk, Path(1));
  ASSERT_TRUE(ma.has_value() && mb.has_value());
  EXPECT_EQ(*ma, *mb);
  EXPECT_EQ(ma->path, control);
  EXPECT_EQ(Seen(0), (std::vector<std::string>{"OLD", "NEW"}));
  EXPECT_EQ(Seen(1), (std::vector<std::string>{"OLD", "NEW"}));
}

// SEND goes to file c, which takes no part in the transaction, and it still moves the control file
// used by the commits of a and b. The last line sets the engine's path back to the default.
TEST_F(TransactionDispatchTest, SendTcfOnAnyTableRedirectsLaterCommitsOfTheEngine) {
  ScopedCurrentFolder here(folder_.path());
  const std::string elsewhere = folder_ / "elsewhere.tcf";
  EXPECT_EQ(Ok(*files_[2], di::OpSend, {}, {"TCF=" + elsewhere}).text, "");
  Logout({0, 1});
  AddSmall(*files_[0], "NEW", 2);
  AddSmall(*files_[1], "NEW", 2);
  Ok(*files_[0], di::OpCommit);
  Ok(*files_[1], di::OpCommit);
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ledgerly.tcf"));
  EXPECT_EQ(MarkOf(*os::FileLayer::Default(), Path(0))->path, elsewhere);
  engine1_.transactions().control_path = kDefaultControlFilePath;
}

// Table a gains a record, b's first record is rewritten and c's first record is deleted. ROLLBACK
// on all three must restore every disk byte, and the record number returned for NEW must be handed
// out again for AGAIN.
TEST_F(TransactionDispatchTest, RollbackLeavesThreeFilesAsTheyWereAndHandsTheNumberOutAgain) {
  const std::string before[3] = {Disk(0), Disk(1), Disk(2)};
  Logout({0, 1, 2});
  const std::intptr_t added = AddSmall(*files_[0], "NEW", 2);
  Ok(*files_[1], di::OpSet);
  Ok(*files_[1], di::OpNext);
  SetSmall(*files_[1], "CHANGED", 5);
  Ok(*files_[1], di::OpPut);
  Ok(*files_[2], di::OpSet);
  Ok(*files_[2], di::OpNext);
  Ok(*files_[2], di::OpDelete);
  for (int i = 0; i < 3; ++i) Ok(*files_[i], di::OpRollback);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Disk(i), before[i]) << i;
    EXPECT_EQ(Seen(i), std::vector<std::string>{"OLD"}) << i;
  }
  EXPECT_EQ(AddSmall(*files_[0], "AGAIN", 3), added);
}

}  // namespace
}  // namespace lgr::testing

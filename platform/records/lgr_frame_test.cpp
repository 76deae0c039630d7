// The transaction frame over real LGR files: the referential-integrity
// shape (LOGOUT over three files, PUT and DELETE, COMMIT), a failure
// followed by ROLLBACK, a COMMIT that fails, and a frame left open by a
// procedure thread that another thread's ADD waits for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "drivers/driver_interface/clock.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/lgr/lgr_dispatch.h"
#include "platform/records/records_fixture_for_test.h"
#include "platform/records/statements.h"
#include "platform/records/thread_files.h"
#include "platform/records/transaction_frame.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"

namespace records {
namespace {

// A small LGR file with a unique key on its one field.
const FileDecl& MakeNamesFile(const char* label, const char* name) {
  auto* d =
      new FileDecl(label, label, &lgr::LgrDispatch, testing::kGlobalFile, NameSource::Fixed(name));
  di::FileDeclaration& x = d->declare();
  const int field = x.String("Name", 10);
  x.Key("K_Name", {field}, di::KeyNoCase);
  return *d;
}
const FileDecl& Cats() {
  static const FileDecl& d = MakeNamesFile("CAT", "CATS");
  return d;
}
const FileDecl& Locs() {
  static const FileDecl& d = MakeNamesFile("LOC", "LOCS");
  return d;
}
const FileDecl& Links() {
  static const FileDecl& d = MakeNamesFile("LNK", "LINKS");
  return d;
}
KeyRef NameKey(const FileDecl& d) { return {d, 0}; }

void Add(const FileDecl& d, std::string_view name) {
  testing::SetField(d, "Name", name);
  FileAdd(d);
}

// The names in key order, read on this thread.
std::vector<std::string> Names(const FileDecl& d) {
  std::vector<std::string> names;
  FileSetKey(NameKey(d));
  for (;;) {
    FileNext(d);
    if (di::ErrorCode() != 0) break;
    names.push_back(testing::Field(d, "Name"));
  }
  EXPECT_EQ(di::ErrorCode(), di::ErrRecordNotAvailable);
  di::ClearError();
  return names;
}

// Reads `name` by key into the record; the error stays posted.
void GetByName(const FileDecl& d, std::string_view name) {
  testing::SetField(d, "Name", name);
  FileGetByKey(NameKey(d));
}

using Names3 = std::vector<std::vector<std::string>>;

class LgrFrameTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (const FileDecl* d : {&Cats(), &Locs(), &Links()}) {
      FileCreate(*d);
      FileOpen(*d, 0x42);
      ASSERT_EQ(di::ErrorCode(), 0);
      Add(*d, "ONE");
      Add(*d, "TWO");
      ASSERT_EQ(di::ErrorCode(), 0);
    }
  }
  void TearDown() override {
    if (TransactionFrameActive()) Rollback();
    CloseAll();
    RecordsTest::TearDown();
  }
  void CloseAll() {
    for (const FileDecl* d : {&Cats(), &Locs(), &Links()}) {
      if (FileInstance* f = ThisThreadFiles().Find(*d); f != nullptr && f->is_open()) {
        FileClose(*d);
        EXPECT_EQ(di::ErrorCode(), 0);
      }
    }
  }
  // What the disk holds: the files closed and opened again.
  Names3 Reopened() {
    CloseAll();
    Names3 all;
    for (const FileDecl* d : {&Cats(), &Locs(), &Links()}) {
      FileOpen(*d, 0x42);
      EXPECT_EQ(di::ErrorCode(), 0);
      all.push_back(Names(*d));
    }
    return all;
  }
  const Names3 kUnchanged{{"ONE", "TWO"}, {"ONE", "TWO"}, {"ONE", "TWO"}};

  testing::ScratchCurrentFolder here_;
};

TEST_F(LgrFrameTest, LogoutPutDeleteCommitChangesAllThreeFiles) {
  ASSERT_EQ(Logout(2, Cats(), Locs(), Links()), 0);
  GetByName(Cats(), "ONE");
  testing::SetField(Cats(), "Name", "UNO");
  FilePut(Cats());
  GetByName(Locs(), "ONE");
  FileDelete(Locs());
  GetByName(Links(), "TWO");
  FileDelete(Links());
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Commit(), 0);
  EXPECT_FALSE(TransactionFrameActive());
  EXPECT_EQ(Reopened(), (Names3{{"TWO", "UNO"}, {"TWO"}, {"ONE"}}));
}

TEST_F(LgrFrameTest, AFailureThenRollbackLeavesAllThreeUnchanged) {
  ASSERT_EQ(Logout(2, Cats(), Locs(), Links()), 0);
  GetByName(Cats(), "ONE");
  testing::SetField(Cats(), "Name", "UNO");
  FilePut(Cats());
  GetByName(Locs(), "TWO");
  FileDelete(Locs());
  Add(Links(), "ONE");  // a duplicate key: the procedure gives up
  EXPECT_EQ(di::ErrorCode(), di::ErrCreatesDuplicateKey);
  EXPECT_EQ(Rollback(), 0);
  EXPECT_EQ(Reopened(), kUnchanged);
}

TEST_F(LgrFrameTest, AfterAFailedCommitEveryTableCanBeClosed) {
  // The control file cannot be made: the two-file commit fails.
  FileSend(Cats(), "TCF=" + here_.folder() / "missing/ledgerly.tcf");
  ASSERT_EQ(Logout(2, Cats(), Locs(), Links()), 0);
  Add(Cats(), "THREE");
  Add(Locs(), "THREE");
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_NE(Commit(), 0);
  EXPECT_FALSE(TransactionFrameActive());
  FileSend(Cats(), std::string("TCF=") + "ledgerly.tcf");
  CloseAll();  // each close succeeds
  EXPECT_EQ(Reopened(), kUnchanged);
}

// The driver's wait through the runtime, counting the waits of threads
// other than `owner`.
class CountingBatonWait : public di::WaitHook {
 public:
  void WaitBetweenAttempts() override {
    if (std::this_thread::get_id() != owner) ++others;
    runtime::BatonYieldingWait();
  }
  std::thread::id owner;
  std::atomic<int> others{0};
};

TEST_F(LgrFrameTest, AFrameLeftOpenWhenItsThreadEndsIsRolledBackAndReleasesTheOtherThread) {
  CloseAll();
  CountingBatonWait wait;
  di::WaitHook* previous = di::SetWaitHook(&wait);
  std::atomic<bool> b_open{false}, a_in_frame{false}, b_added{false};
  std::int32_t b_error = -1;
  auto owner = [&] {
    wait.owner = std::this_thread::get_id();
    while (!b_open) runtime::BatonYieldingWait();
    FileOpen(Links(), 0x42);
    EXPECT_EQ(Logout(2, Links()), 0);
    Add(Links(), "A-ONLY");
    EXPECT_EQ(di::ErrorCode(), 0);
    a_in_frame = true;
    while (wait.others == 0) runtime::BatonYieldingWait();
    EXPECT_FALSE(b_added);
    // The thread ends with its frame open.
  };
  auto other = [&] {
    FileOpen(Links(), 0x42);
    b_open = true;
    while (!a_in_frame) runtime::BatonYieldingWait();
    Add(Links(), "B-REC");
    b_error = di::ErrorCode();
    b_added = true;
    FileClose(Links());
  };
  {
    runtime::testing_support::VirtualRuntime v;
    v.rt->StartMain("Main", [&] {
      runtime::Start("Owner", owner, 25000);
      runtime::Start("Other", other, 25000);
    });
    v.rt->WaitUntilAllEnded();
  }
  di::SetWaitHook(previous);
  EXPECT_FALSE(TransactionFrameActive());
  EXPECT_EQ(b_error, 0);
  EXPECT_EQ(Reopened()[2], (std::vector<std::string>{"B-REC", "ONE", "TWO"}));
}

}  // namespace
}  // namespace records

/*
 * Tests of the transaction frame on three probe files, A, B and C, whose driver entry writes each
 * frame step and each CLOSE into a log shared by all threads and can fail one chosen step of one
 * file. A test opens and enlists the files, runs Logout and then Commit or Rollback, and compares
 * the log, the answers, the posted error and the files' status bits. Because the log is shared,
 * steps sent by other threads and by the rollback at thread exit show up too. TextFrameTest adds
 * the text driver and a second open of the same disk file, to see whether the frame really holds
 * that file's lock.
 */
#include "platform/records/transaction_frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "drivers/driver_interface/driver_state.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/hooks.h"
#include "drivers/driver_interface/op_codes.h"
#include "drivers/driver_interface/probe_driver.h"
#include "drivers/text/text_driver.h"
#include "os/test_temp_folder.h"
#include "platform/records/dispatch.h"
#include "platform/records/records_fixture_for_test.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_test_support.h"

namespace records {
namespace {

using Log = std::vector<std::string>;

// The mask OpenProbe enlists with by default, so that a probe file takes part in every step.
constexpr std::uint32_t kAllSteps =
    di::StepLock | di::StepLogout | di::StepCommit | di::StepRollback | di::StepUnlock;

// What reached the probe files: "A:LOCK(2)", "B:COMMIT=5" (the error the
// call posted), from every thread. Failures are canned per file and step.
struct StepRecorder {
  // Guards both the log and the canned failures, which the probe entry reads from any thread.
  std::mutex mutex;
  Log log;
  // (file label, op code) to the error that step posts; a later FailStep for the same pair
  // replaces the earlier one.
  std::map<std::pair<std::string, std::int32_t>, std::int32_t> failures;
};

StepRecorder& Recorder() {
  // Allocated once and never deleted, so a step recorded while a thread ends still finds it,
  // whatever order statics are destroyed in.
  static StepRecorder* recorder = new StepRecorder;  // used at thread exit
  return *recorder;
}

Log TakeLog() {
  std::lock_guard<std::mutex> lock(Recorder().mutex);
  // Hands back the log and leaves it empty, so each TakeLog sees only the steps since the previous
  // one.
  return std::exchange(Recorder().log, {});
}

void FailStep(const std::string& label, std::int32_t code, std::int32_t error) {
  std::lock_guard<std::mutex> lock(Recorder().mutex);
  Recorder().failures[{label, code}] = error;
}

const char* StepName(std::int32_t code) {
  switch (code) {
    case di::OpLockTimed:
      return "LOCK";
    case di::OpLogout:
      return "LOGOUT";
    case di::OpCommit:
      return "COMMIT";
    case di::OpRollback:
      return "ROLLBACK";
    case di::OpUnlock:
      return "UNLOCK";
    case di::OpClose:
      return "CLOSE";
    default:
      // nullptr marks a code that is not recorded; RecordingProbeEntry passes it straight to the
      // probe.
      return nullptr;
  }
}

// The probe's entry with the recording around it.
std::intptr_t RecordingProbeEntry(std::int32_t code, di::FileBlock* block,
                                  const std::intptr_t* args) {
  const char* step = StepName(code);
  // Opens, reads, writes and the like reach the probe unrecorded and untouched.
  if (step == nullptr) return di::ProbeDriverEntry(code, block, args);
  const std::string label = DeclOfBlock(block)->label();
  std::string entry = label + ":" + step;
  // Only LOCK shows its argument, the time limit: Logout(2, A()) logs "A:LOCK(2)".
  if (code == di::OpLockTimed) entry += "(" + std::to_string(args[0]) + ")";
  std::int32_t canned = 0;
  {
    std::lock_guard<std::mutex> lock(Recorder().mutex);
    const auto it = Recorder().failures.find({label, code});
    if (it != Recorder().failures.end()) canned = it->second;
  }
  di::ProbeDriver& probe = di::ProbeDriver::ThisThread();
  // A canned error is set on this thread's probe for this one call and cleared right after it, so
  // a later call of the same step succeeds; FailStep("B", OpLogout, 5) yields "B:LOGOUT=5".
  if (canned != 0) {
    di::ProbeAnswer failure;
    failure.outcome = canned;
    probe.SetAnswer(code, failure);
  }
  const std::intptr_t result = di::ProbeDriverEntry(code, block, args);
  if (canned != 0) probe.SetAnswer(code, di::ProbeAnswer());
  // The suffix is whatever the call posted, whether it was canned or came from the probe itself.
  if (di::ErrorCode() != 0) entry += "=" + std::to_string(di::ErrorCode());
  std::lock_guard<std::mutex> lock(Recorder().mutex);
  Recorder().log.push_back(entry);
  return result;
}

const FileDecl& MakeProbeFile(const char* label) {
  // The label serves as both label and prefix, and the disk name is the label plus ".DAT"; the
  // declaration is never freed, like the recorder.
  auto* d = new FileDecl(label, label, &RecordingProbeEntry, testing::kGlobalFile,
                         NameSource::Fixed(std::string(label) + ".DAT"));
  d->declare().String("Name", 10);
  return *d;
}

// Three threaded files on the probe, as the category procedures' three.
const FileDecl& A() {
  // Made on first use and shared by every test and thread in the process.
  static const FileDecl& d = MakeProbeFile("A");
  return d;
}
const FileDecl& B() {
  static const FileDecl& d = MakeProbeFile("B");
  return d;
}
const FileDecl& C() {
  static const FileDecl& d = MakeProbeFile("C");
  return d;
}

di::FileBlock* Block(const FileDecl& decl) { return &ThisThreadFiles().For(decl).block(); }
di::StatusBits Bits(const FileDecl& decl) { return Block(decl)->State->status_bits; }

// Opens `decl` on this thread; the probe enlists for the lock and end steps
// only, so it is enlisted again with `steps`, as an LGR file would be.
void OpenProbe(const FileDecl& decl, std::uint32_t steps = kAllSteps) {
  FileOpen(decl, 0x42);
  // On failure ASSERT_EQ returns from this function, so a file that did not open is never
  // enlisted.
  ASSERT_EQ(di::ErrorCode(), 0);
  di::AddTransactionFile(Block(decl), steps);
}

// `step` to A, B and C in turn.
Log Each(const std::string& step) { return {"A:" + step, "B:" + step, "C:" + step}; }

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class TransactionFrameTest : public testing::RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Probe answers belong to the thread, so each test starts from the default answers.
    di::ProbeDriver::ThisThread().Reset();
    {
      std::lock_guard<std::mutex> lock(Recorder().mutex);
      Recorder().log.clear();
      Recorder().failures.clear();
    }
  }
  void TearDown() override {
    // A test that leaves a frame open fails here, and the frame is still rolled back, since only
    // one frame may exist per process and it would block every later test.
    EXPECT_FALSE(TransactionFrameActive());
    if (TransactionFrameActive()) Rollback();
    for (const FileDecl* d : {&A(), &B(), &C()}) {
      // Find rather than For, so a file this thread never used is not created just to be closed.
      if (FileInstance* f = ThisThreadFiles().Find(*d); f != nullptr && f->is_open()) FileClose(*d);
    }
    RecordsTest::TearDown();
  }
  void OpenAll() {
    for (const FileDecl* d : {&A(), &B(), &C()}) OpenProbe(*d);
    // Drops whatever the opens logged, so the test's log starts empty.
    TakeLog();
  }
};

TEST_F(TransactionFrameTest, CommitSendsEachStepFileByFileInListingOrder) {
  OpenAll();
  ASSERT_EQ(Logout(2, A(), B(), C()), 0);
  for (const FileDecl* d : {&A(), &B(), &C()}) {
    EXPECT_EQ(Bits(*d) & (di::StLocked | di::StLogout), di::StLocked | di::StLogout);
  }
  // The shape of a category delete: changes in the files, then COMMIT.
  FileGet(A(), 1);
  // Changes made inside the frame, between LOGOUT and COMMIT.
  FilePut(A());
  FileGet(C(), 4);
  FileDelete(C());
  EXPECT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Commit(), 0);
  EXPECT_EQ(di::ErrorCode(), 0);
  // Each step goes to all three files before the next step starts.
  EXPECT_EQ(TakeLog(), Join({Each("LOCK(2)"), Each("LOGOUT"), Each("COMMIT"), Each("UNLOCK")}));
  for (const FileDecl* d : {&A(), &B(), &C()}) {
    EXPECT_EQ(Bits(*d) & (di::StLocked | di::StLogout), 0u);
  }
}

TEST_F(TransactionFrameTest, RollbackSendsRollbackThenUnlock) {
  OpenAll();
  ASSERT_EQ(Logout(2, A(), B(), C()), 0);
  EXPECT_EQ(Rollback(), 0);
  EXPECT_EQ(TakeLog(), Join({Each("LOCK(2)"), Each("LOGOUT"), Each("ROLLBACK"), Each("UNLOCK")}));
  EXPECT_FALSE(TransactionFrameActive());
  for (const FileDecl* d : {&A(), &B(), &C()}) {
    EXPECT_EQ(Bits(*d) & (di::StLocked | di::StLogout), 0u);
  }
}

// A canned failure at each step. Afterwards the frame is over, no file is
// left inside LOGOUT or locked (but one whose UNLOCK failed), and every file
// can be closed.
TEST_F(TransactionFrameTest, AFailedStepEndsTheFrameWithEveryFileReleased) {
  struct Case {
    const char* name;
    const char* file;
    std::int32_t code;
    std::int32_t error;
    Log log;
  };
  const Log locks = Each("LOCK(2)");
  const Log logouts = Each("LOGOUT");
  const Log undo = Join({Each("ROLLBACK"), Each("UNLOCK")});
  // Traces: when C's LOCK fails, only A and B were locked, so only they are unlocked; when B's
  // UNLOCK fails, C is still unlocked and B alone stays locked, which is why the lock-bit check is
  // skipped for that case.
  const std::vector<Case> cases = {
      {"lock of the first file", "A", di::OpLockTimed, 32, {"A:LOCK(2)=32"}},
      {"lock of the third file",
       "C",
       di::OpLockTimed,
       32,
       {"A:LOCK(2)", "B:LOCK(2)", "C:LOCK(2)=32", "A:UNLOCK", "B:UNLOCK"}},
      {"logout of the second file", "B", di::OpLogout, di::ErrAccessDenied,
       Join({locks, {"A:LOGOUT", "B:LOGOUT=5"}, undo})},
      {"commit of the first file", "A", di::OpCommit, di::ErrUnableToLogTransaction,
       Join({locks, logouts, {"A:COMMIT=48"}, undo})},
      {"commit of the second file", "B", di::OpCommit, di::ErrAccessDenied,
       Join({locks, logouts, {"A:COMMIT", "B:COMMIT=5"}, undo})},
      {"unlock after the commit", "B", di::OpUnlock, di::ErrAccessDenied,
       Join({locks, logouts, Each("COMMIT"), {"A:UNLOCK", "B:UNLOCK=5", "C:UNLOCK"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAll();
    FailStep(c.file, c.code, c.error);
    const FileDecl& failing = std::string(c.file) == "A"   ? A()
                              : std::string(c.file) == "B" ? B()
                                                           : C();
    std::int32_t answer = Logout(2, A(), B(), C());
    // COMMIT runs only after a successful LOGOUT, so one answer covers both phases.
    if (answer == 0) answer = Commit();
    EXPECT_EQ(answer, c.error);
    EXPECT_EQ(di::ErrorCode(), c.error);
    // The posted error file is the block of the file whose step failed.
    EXPECT_EQ(di::ErrorFile(), Block(failing));
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_FALSE(TransactionFrameActive());
    for (const FileDecl* d : {&A(), &B(), &C()}) {
      EXPECT_EQ(Bits(*d) & di::StLogout, 0u) << d->label();
      if (c.code != di::OpUnlock) {
        EXPECT_EQ(Bits(*d) & di::StLocked, 0u) << d->label();
      }
    }
    for (const FileDecl* d : {&A(), &B(), &C()}) {
      // Every CLOSE must succeed, which shows that no file was left inside LOGOUT.
      FileClose(*d);
      EXPECT_EQ(di::ErrorCode(), 0) << d->label();
    }
    std::lock_guard<std::mutex> lock(Recorder().mutex);
    // Cleared after every case, so the next case's failure is the only one canned.
    Recorder().failures.clear();
  }
}

TEST_F(TransactionFrameTest, ASecondLogoutAnswers56AndLeavesTheFirstFrameAlone) {
  OpenAll();
  ASSERT_EQ(Logout(2, A()), 0);
  TakeLog();
  // The refused second frame sends nothing, not even a LOCK to B or C.
  EXPECT_EQ(Logout(2, B(), C()), di::ErrLogoutAlreadyActive);
  EXPECT_EQ(di::ErrorCode(), di::ErrLogoutAlreadyActive);
  EXPECT_EQ(di::ErrorMessage(), "LOGOUT Already Active");
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_TRUE(TransactionFrameActive());
  EXPECT_EQ(Commit(), 0);
  // Commit ends the first frame, which lists A alone.
  EXPECT_EQ(TakeLog(), (Log{"A:COMMIT", "A:UNLOCK"}));
}

TEST_F(TransactionFrameTest, StepsGoOnlyToFilesThatTakePartInThem) {
  OpenProbe(A());
  // B takes only LOCK and UNLOCK, so it gets no LOGOUT, COMMIT or ROLLBACK.
  OpenProbe(B(), di::StepLock | di::StepUnlock);  // as a text file
  TakeLog();
  // C is not open, hence not enlisted; A is listed twice.
  ASSERT_EQ(Logout(2, A(), B(), C(), A()), 0);
  EXPECT_EQ(Commit(), 0);
  EXPECT_EQ(TakeLog(),
            (Log{"A:LOCK(2)", "B:LOCK(2)", "A:LOGOUT", "A:COMMIT", "A:UNLOCK", "B:UNLOCK"}));
  ASSERT_EQ(Logout(2, A(), B()), 0);
  EXPECT_EQ(Rollback(), 0);
  EXPECT_EQ(TakeLog(),
            (Log{"A:LOCK(2)", "B:LOCK(2)", "A:LOGOUT", "A:ROLLBACK", "A:UNLOCK", "B:UNLOCK"}));
}

TEST_F(TransactionFrameTest, CommitAndRollbackWithoutAFrameSendNothing) {
  OpenAll();
  // An error already posted is cleared by a Commit with no frame, which answers 0.
  di::SetErrorCode(di::ErrAccessDenied);
  EXPECT_EQ(Commit(), 0);
  EXPECT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Rollback(), 0);
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(TransactionFrameTest, AnotherThreadCannotEndOrJoinTheFrame) {
  OpenAll();
  ASSERT_EQ(Logout(2, A(), B()), 0);
  TakeLog();
  std::int32_t rollback = -1, commit = -1, logout = -1;
  std::thread other([&] {
    // The frame belongs to the main thread, so this Rollback and Commit send nothing and answer 0,
    // while its Logout meets the active frame and answers 56.
    rollback = Rollback();
    commit = Commit();
    logout = Logout(2, C());
  });
  other.join();
  EXPECT_EQ(rollback, 0);
  EXPECT_EQ(commit, 0);
  EXPECT_EQ(logout, di::ErrLogoutAlreadyActive);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_TRUE(TransactionFrameActive());
  EXPECT_EQ(Commit(), 0);
  // The owner can still end its frame normally after the other thread's attempts.
  EXPECT_EQ(TakeLog(), (Log{"A:COMMIT", "B:COMMIT", "A:UNLOCK", "B:UNLOCK"}));
}

// A frame left open by its thread, which then ends: rolled back before the
// thread's files are closed (newest first), so that the CLOSEs succeed.
void BeginAndLeave() {
  // A fresh thread resets its own probe answers before opening anything.
  di::ProbeDriver::ThisThread().Reset();
  OpenProbe(A());
  OpenProbe(B());
  EXPECT_EQ(Logout(2, A(), B()), 0);
}

// ROLLBACK and UNLOCK reach both files before the thread's CLOSEs, and the files close newest
// first, B then A.
const Log kLeftFrame = {"A:LOCK(2)",  "B:LOCK(2)", "A:LOGOUT", "B:LOGOUT", "A:ROLLBACK",
                        "B:ROLLBACK", "A:UNLOCK",  "B:UNLOCK", "B:CLOSE",  "A:CLOSE"};

TEST_F(TransactionFrameTest, AFrameLeftOpenByAProcedureThreadIsRolledBackWhenItEnds) {
  {
    runtime::testing_support::VirtualRuntime v;
    v.rt->StartMain("Main", [] { runtime::Start("Owner", &BeginAndLeave, 25000); });
    // The runtime is destroyed when this scope ends, after every thread it started has finished.
    v.rt->WaitUntilAllEnded();
  }
  EXPECT_FALSE(TransactionFrameActive());
  EXPECT_EQ(TakeLog(), kLeftFrame);
  // Another thread can begin a frame now.
  OpenAll();
  EXPECT_EQ(Logout(2, C()), 0);
  EXPECT_EQ(Rollback(), 0);
}

TEST_F(TransactionFrameTest, AFrameLeftOpenByAnyOtherThreadIsRolledBackWhenItEnds) {
  // A plain std::thread, outside any runtime, is rolled back at its end in the same way.
  std::thread owner(&BeginAndLeave);
  owner.join();
  EXPECT_FALSE(TransactionFrameActive());
  EXPECT_EQ(TakeLog(), kLeftFrame);
}

// --- with the text-file driver ----------------------------------------------------

class TextFrameTest : public TransactionFrameTest {
 protected:
  void SetUp() override {
    TransactionFrameTest::SetUp();
    testing::WorkFileName() = folder_ / "frame.txt";
    // Gives the text file a disk file with two lines to open.
    std::ofstream(testing::WorkFileName()) << "one\ntwo\n";
    FileOpen(testing::AsciiFile(), 0x42);
    ASSERT_EQ(di::ErrorCode(), 0);
    // The same disk file opened a second time, as another station would.
    other_decl_.declare().String("Line", 40);
    other_ = other_decl_.NewInstance();
    // A second instance sharing the work file's name, so its locks contend with the fixture's text
    // file.
    FileOpen(*other_, 0x42);
    ASSERT_EQ(di::ErrorCode(), 0);
  }
  void TearDown() override {
    FileClose(*other_);
    TransactionFrameTest::TearDown();
  }
  // LOCK(0) of the other open: 0 when it got the lock (then released).
  std::int32_t OtherLock() {
    di::ClearError();
    Dispatch(di::OpLockTimed, &other_->block(), std::intptr_t{0});
    const std::int32_t error = di::ErrorCode();
    // Releases a lock it just won, so that the probe itself never holds the file.
    if (error == 0) Dispatch(di::OpUnlock, &other_->block());
    return error;
  }

  os::TestTempFolder folder_;
  FileDecl other_decl_{"Other", "OTH", &text::TextDispatch, di::AttrCreate,
                       NameSource::Shared([] { return testing::WorkFileName(); })};
  std::unique_ptr<FileInstance> other_;
};

TEST_F(TextFrameTest, ATextFileGetsOnlyTheLockAndUnlockSteps) {
  OpenProbe(A());
  ScopedInterposer interposer;
  const FileDecl& text = testing::AsciiFile();
  ASSERT_EQ(Logout(1, text, A()), 0);
  // The frame's LOCK on the text file stops the other open from taking it.
  EXPECT_EQ(OtherLock(), di::ErrFileIsAlreadyLocked);  // the frame holds the file
  EXPECT_EQ(Commit(), 0);
  EXPECT_EQ(OtherLock(), 0);
  ASSERT_EQ(Logout(1, text, A()), 0);
  EXPECT_EQ(Rollback(), 0);
  EXPECT_EQ(OtherLock(), 0);
  // Two frames account for two LOCKs and two UNLOCKs, while the text file receives no other step.
  EXPECT_EQ(interposer->Count(di::OpLockTimed, &text), 2);
  EXPECT_EQ(interposer->Count(di::OpUnlock, &text), 2);
  for (std::int32_t code : {di::OpLogout, di::OpCommit, di::OpRollback}) {
    EXPECT_EQ(interposer->Count(code, &text), 0) << code;
  }
  // The probe file beside it took part in every step.
  EXPECT_EQ(interposer->Count(di::OpLogout, &A()), 2);
  EXPECT_EQ(interposer->Count(di::OpCommit, &A()), 1);
  EXPECT_EQ(interposer->Count(di::OpRollback, &A()), 1);
}

TEST_F(TextFrameTest, ATextFileHeldElsewhereFailsTheFrameAndUnlocksTheFilesBeforeIt) {
  OpenProbe(A());
  OpenProbe(B());
  TakeLog();
  // The other open takes the lock first, so the frame's LOCK(0) on the text file fails at once.
  Dispatch(di::OpLockTimed, &other_->block(), std::intptr_t{0});
  ASSERT_EQ(di::ErrorCode(), 0);
  EXPECT_EQ(Logout(0, A(), testing::AsciiFile(), B()), di::ErrFileIsAlreadyLocked);
  EXPECT_EQ(di::ErrorFile(), Block(testing::AsciiFile()));
  // A is locked and then unlocked again; B, listed after the failing text file, receives nothing;
  // the text file's own steps are not recorded.
  EXPECT_EQ(TakeLog(), (Log{"A:LOCK(0)", "A:UNLOCK"}));
  EXPECT_FALSE(TransactionFrameActive());
  // With the other open's lock released, the same frame succeeds.
  Dispatch(di::OpUnlock, &other_->block());
  EXPECT_EQ(Logout(0, A(), testing::AsciiFile(), B()), 0);
  EXPECT_EQ(Commit(), 0);
}

}  // namespace
}  // namespace records

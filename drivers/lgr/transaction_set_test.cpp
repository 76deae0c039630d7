// Multi-file transactions at the engine level, over real files: the control
// file, the marks, the ids, the failure paths (the id stays listed), another
// station holding the control file, and what a recovery makes of a mark
// whose control file is missing, a FIFO, a folder or still lists the id.
#include "drivers/lgr/transaction_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "drivers/driver_interface/error_codes.h"
#include "drivers/lgr/btree.h"
#include "drivers/lgr/control_file.h"
#include "drivers/lgr/transaction_fixture_for_test.h"
#include "os/error_numbers.h"
#include "os/test_temp_folder.h"

namespace lgr::testing {
namespace {

// Writes to the files named in `failing` fail with 112; `on_fail` runs
// after each such failure (it may name more files).
class PathFailingLayer : public os::ForwardingFileLayer {
 public:
  PathFailingLayer() : os::ForwardingFileLayer(os::FileLayer::Default()) {}

  void Fail(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.insert(path);
  }
  void Heal() {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.clear();
  }
  std::function<void(const std::string& path)> on_fail;

  os::OsError Open(const std::string& path, os::Access access, os::Share share,
                   std::unique_ptr<os::File>* out) override {
    return Wrap(path, target()->Open(path, access, share, out), out);
  }
  os::OsError CreateOrOpen(const std::string& path, os::Access access, os::Share share,
                           std::unique_ptr<os::File>* out) override {
    return Wrap(path, target()->CreateOrOpen(path, access, share, out), out);
  }

 private:
  class File : public os::ForwardingFile {
   public:
    File(PathFailingLayer& layer, std::unique_ptr<os::File> inner)
        : os::ForwardingFile(std::move(inner)), layer_(layer) {}
    os::OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
      if (layer_.Failing(path())) {
        if (layer_.on_fail) layer_.on_fail(path());
        return os::kErrDiskFull;
      }
      return os::ForwardingFile::WriteAt(offset, buf, n);
    }

   private:
    PathFailingLayer& layer_;
  };

  bool Failing(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return failing_.count(path) != 0;
  }
  os::OsError Wrap(const std::string&, os::OsError err, std::unique_ptr<os::File>* out) {
    if (err == 0) *out = std::make_unique<File>(*this, std::move(*out));
    return err;
  }

  std::mutex mutex_;
  std::set<std::string> failing_;
};

class TransactionSetTest : public ::testing::Test {
 public:
  void SetUp() override {
    control_ = folder_ / "control.tcf";
    for (const char* name : {"x.lgr", "y.lgr", "z.lgr"}) {
      paths_.push_back(folder_ / name);
      os::WriteWholeFile(paths_.back(), "");
    }
    engine_.transactions().control_path = control_;
    // Each file starts with one committed record.
    for (const std::string& path : paths_) {
      EngineFile f(engine_, path);
      ASSERT_EQ(f.Put("old", "1"), 0);
    }
  }

  Model Old() const { return {{"old", "1"}}; }
  Model New(const std::string& tag) const { return {{"old", "1"}, {"new", tag}}; }

  // What a fresh engine (another station) reads from `path`.
  Model Fresh(const std::string& path, int* err = nullptr) {
    LgrEngine other;
    EngineFile f(other, path);
    if (f.error() != 0) {
      if (err) *err = f.error();
      return {};
    }
    return f.Records(err);
  }

  // Joins the files, adds "new" = tag to each, commits.
  int CommitNew(LgrEngine& engine, const std::vector<std::string>& paths, const std::string& tag) {
    std::vector<std::unique_ptr<EngineFile>> files;
    for (const std::string& path : paths) {
      files.push_back(std::make_unique<EngineFile>(engine, path));
      EXPECT_EQ(files.back()->Join(), 0);
    }
    for (auto& f : files) EXPECT_EQ(f->Put("new", tag), 0);
    return LgrCommitTransaction(engine);
  }

  os::TestTempFolder folder_;
  std::string control_;
  std::vector<std::string> paths_;
  LgrEngine engine_;
};

TEST_F(TransactionSetTest, OneChangedFileCommitsAloneWithoutControlFileOrMark) {
  EngineFile x(engine_, paths_[0]);
  EngineFile y(engine_, paths_[1]);
  ASSERT_EQ(x.Join(), 0);
  ASSERT_EQ(y.Join(), 0);
  ASSERT_EQ(x.Put("new", "x"), 0);
  EXPECT_EQ(LgrCommitTransaction(engine_), 0);
  EXPECT_FALSE(std::filesystem::exists(control_));
  EXPECT_FALSE(MarkOf(*os::FileLayer::Default(), paths_[0]).has_value());
  EXPECT_EQ(Fresh(paths_[0]), New("x"));
  EXPECT_TRUE(engine_.transactions().files.empty());
  EXPECT_FALSE(x.file().in_transaction);
}

TEST_F(TransactionSetTest, TwoChangedFilesShareOneIdAndTheControlFileEndsEmpty) {
  ASSERT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "2"), 0);
  os::FileLayer& disk = *os::FileLayer::Default();
  EXPECT_TRUE(ListedIds(disk, control_).empty());
  const auto mx = MarkOf(disk, paths_[0]);
  const auto my = MarkOf(disk, paths_[1]);
  ASSERT_TRUE(mx.has_value() && my.has_value());
  EXPECT_EQ(*mx, *my);
  EXPECT_EQ(mx->path, control_);
  EXPECT_EQ(Fresh(paths_[0]), New("2"));
  EXPECT_EQ(Fresh(paths_[1]), New("2"));
  EXPECT_EQ(Fresh(paths_[2]), Old());
}

TEST_F(TransactionSetTest, IdsStrictlyIncreaseWhateverTheClockSays) {
  os::FileLayer& disk = *os::FileLayer::Default();
  auto id_of_commit = [&](LgrEngine& engine, std::uint32_t clock, const std::string& tag) {
    engine.transactions().control_path = control_;
    engine.transactions().clock = [clock] { return clock; };
    EXPECT_EQ(CommitNew(engine, {paths_[0], paths_[1]}, tag), 0);
    return MarkOf(disk, paths_[0]).value_or(Mark{}).id;
  };
  EXPECT_EQ(id_of_commit(engine_, 1000, "a"), 1000u);
  EXPECT_EQ(id_of_commit(engine_, 1000, "b"), 1001u);  // the same second
  EXPECT_EQ(id_of_commit(engine_, 10, "c"), 1002u);    // the clock stepped back
  {
    LgrEngine restarted;  // the last id lives in the control file
    EXPECT_EQ(id_of_commit(restarted, 1000, "d"), 1003u);
  }
  EXPECT_EQ(id_of_commit(engine_, 5000, "e"), 5000u);
  // The system clock: two commits in a row.
  engine_.transactions().clock = nullptr;
  ASSERT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "f"), 0);
  const std::uint32_t first = MarkOf(disk, paths_[0])->id;
  ASSERT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "g"), 0);
  EXPECT_GT(MarkOf(disk, paths_[0])->id, first);
}

struct PhaseZeroFailure {
  const char* name;
  bool clear_fails_too;
};

class PhaseZeroFailureTest : public TransactionSetTest,
                             public ::testing::WithParamInterface<PhaseZeroFailure> {};

TEST_P(PhaseZeroFailureTest, LeavesBothFilesOldAndTheIdListed) {
  PathFailingLayer layer;
  LgrEngine engine(&layer);
  engine.transactions().control_path = control_;
  // The set runs newest first: y (joined last) commits first, then x fails.
  const std::string& first = paths_[1];
  const std::string& second = paths_[0];
  engine.transactions().commit_hook = [&](const char* point) {
    if (std::string(point) == "listed") layer.Fail(second);
  };
  if (GetParam().clear_fails_too) {
    layer.on_fail = [&](const std::string& path) {
      if (path == second) layer.Fail(first);
    };
  }
  EXPECT_EQ(CommitNew(engine, {second, first}, "n"), os::kErrDiskFull);
  const std::vector<std::uint32_t> listed = ListedIds(*os::FileLayer::Default(), control_);
  ASSERT_EQ(listed.size(), 1u);
  if (GetParam().clear_fails_too) {
    // The first file's disk still names its marked journal.
    const auto mark = MarkOf(*os::FileLayer::Default(), first);
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->id, listed.front());
  }
  EXPECT_EQ(Fresh(first), Old());
  EXPECT_EQ(Fresh(second), Old());
  // The failing engine itself sees the old state too, once writes work.
  layer.on_fail = nullptr;
  LgrEngine again(&layer);
  EngineFile x(again, second);
  EXPECT_EQ(x.Records(), Old());
}

INSTANTIATE_TEST_SUITE_P(Cases, PhaseZeroFailureTest,
                         ::testing::Values(PhaseZeroFailure{"phase0", false},
                                           PhaseZeroFailure{"phase0AndClear", true}),
                         [](const ::testing::TestParamInfo<PhaseZeroFailure>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(TransactionSetTest, TheFailingEngineRecoversItsOwnMarkedJournal) {
  PathFailingLayer layer;
  LgrEngine engine(&layer);
  engine.transactions().control_path = control_;
  EngineFile x(engine, paths_[0]);
  EngineFile y(engine, paths_[1]);
  engine.transactions().commit_hook = [&](const char* point) {
    if (std::string(point) == "listed") layer.Fail(paths_[0]);
  };
  layer.on_fail = [&](const std::string& path) {
    if (path == paths_[0]) layer.Fail(paths_[1]);
  };
  ASSERT_EQ(x.Join(), 0);
  ASSERT_EQ(y.Join(), 0);
  ASSERT_EQ(x.Put("new", "n"), 0);
  ASSERT_EQ(y.Put("new", "n"), 0);
  EXPECT_EQ(LgrCommitTransaction(engine), os::kErrDiskFull);
  EXPECT_EQ(x.Records(), Old());
  EXPECT_EQ(y.Records(), Old());
  // A later transaction of the same files commits normally.
  engine.transactions().commit_hook = nullptr;
  layer.on_fail = nullptr;
  layer.Heal();
  ASSERT_EQ(x.Join(), 0);
  ASSERT_EQ(y.Join(), 0);
  ASSERT_EQ(x.Put("new", "m"), 0);
  ASSERT_EQ(y.Put("new", "m"), 0);
  EXPECT_EQ(LgrCommitTransaction(engine), 0);
  EXPECT_EQ(Fresh(paths_[0]), New("m"));
  EXPECT_EQ(Fresh(paths_[1]), New("m"));
}

// The bytes of every file at a point of a commit, as a crash there leaves
// them (the real layer keeps what was written).
using Snapshot = std::map<std::string, std::string>;

class RecoveryTest : public TransactionSetTest {
 public:
  // x's bytes with the journal of a committed two-file transaction that
  // names `control_`, taken while its id was listed; the commit then ends.
  std::string MarkedJournalOfCommittedTransaction() {
    std::string bytes;
    engine_.transactions().commit_hook = [&](const char* point) {
      if (std::string(point) == "phase0-done") bytes = os::ReadWholeFile(paths_[0]);
    };
    EXPECT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "r"), 0);
    engine_.transactions().commit_hook = nullptr;
    return bytes;
  }
};

struct ControlCase {
  const char* name;
  std::function<void(const std::string& control)> make;  // after the commit
  int error;                                             // of the recovering open
  bool replayed;                                         // new state when it succeeds
};

class ControlCaseTest : public RecoveryTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCaseTest, RecoveryOfAMarkedJournal) {
  const std::string crashed = MarkedJournalOfCommittedTransaction();
  ASSERT_FALSE(crashed.empty());
  GetParam().make(control_);
  const std::string copy = folder_ / "crashed.lgr";
  os::WriteWholeFile(copy, crashed);
  int err = -1;
  const Model seen = Fresh(copy, &err);
  EXPECT_EQ(err, GetParam().error);
  if (GetParam().error == 0) {
    EXPECT_EQ(seen, GetParam().replayed ? New("r") : Old());
  } else {
    EXPECT_EQ(os::ReadWholeFile(copy), crashed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ControlCaseTest,
    ::testing::Values(
        ControlCase{"DoneTransactionReplays", [](const std::string&) {}, 0, true},
        ControlCase{"MissingControlFileReplays",
                    [](const std::string& c) { std::filesystem::remove(c); }, 0, true},
        ControlCase{"FifoIsAnError",
                    [](const std::string& c) {
                      std::filesystem::remove(c);
                      ASSERT_EQ(::mkfifo(c.c_str(), 0444), 0);
                    },
                    di::ErrAccessDenied, false},
        ControlCase{"FolderIsAnError",
                    [](const std::string& c) {
                      std::filesystem::remove(c);
                      std::filesystem::create_directory(c);
                    },
                    di::ErrAccessDenied, false},
        ControlCase{"DamagedControlFileIsAnError",
                    [](const std::string& c) { os::WriteWholeFile(c, std::string(512, 'x')); },
                    di::ErrInvalidDataFile, false}),
    [](const ::testing::TestParamInfo<ControlCase>& p) { return std::string(p.param.name); });

TEST_F(RecoveryTest, AListedIdGivesTheOldStateAndTheRecoveryChangesNoControlFile) {
  std::string crashed, control_then;
  engine_.transactions().commit_hook = [&](const char* point) {
    if (std::string(point) != "phase0-done") return;
    crashed = os::ReadWholeFile(paths_[0]);
  };
  ASSERT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "r"), 0);
  // The control file as a crash before the commit point leaves it.
  const auto mark = MarkOf(*os::FileLayer::Default(), paths_[0]);
  ASSERT_TRUE(mark.has_value());
  {
    LgrEngine other;
    other.transactions().control_path = control_;
    std::unique_ptr<LgrBTreeFile> control;
    ASSERT_EQ(LgrOpenControlFile(*os::FileLayer::Default(), control_, &control), 0);
    LgrBeginWriteAccess(*control);
    ASSERT_EQ(LgrInsertItem(*control, LgrMakeItem(LgrTransactionIdKey(mark->id))), 0);
    ASSERT_EQ(LgrCommit(*control), 0);
  }
  control_then = os::ReadWholeFile(control_);
  const std::string copy = folder_ / "crashed.lgr";
  os::WriteWholeFile(copy, crashed);
  EXPECT_EQ(Fresh(copy), Old());
  EXPECT_EQ(os::ReadWholeFile(control_), control_then);
}

TEST_F(RecoveryTest, AControlFileHeldByAnotherStationsCommitMakesCommitFailAndRecoveryWait) {
  const std::string crashed = MarkedJournalOfCommittedTransaction();
  const std::string copy = folder_ / "crashed.lgr";
  os::WriteWholeFile(copy, crashed);
  const std::string before_x = os::ReadWholeFile(paths_[0]);
  const std::string before_y = os::ReadWholeFile(paths_[1]);

  // Station B: a two-file commit over other files, stopped while it holds
  // the control file.
  const std::string b1 = folder_ / "b1.lgr", b2 = folder_ / "b2.lgr";
  os::WriteWholeFile(b1, "");
  os::WriteWholeFile(b2, "");
  std::mutex m;
  std::condition_variable cv;
  bool holding = false, release = false;
  LgrEngine b;
  b.transactions().control_path = control_;
  b.transactions().commit_hook = [&](const char* point) {
    if (std::string(point) != "phase0-done") return;
    std::unique_lock<std::mutex> lock(m);
    holding = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  int b_result = -1;
  std::thread station_b([&] { b_result = CommitNew(b, {b1, b2}, "b"); });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return holding; });
  }

  // Station A: its multi-file commit fails with 5 and changes nothing.
  EXPECT_EQ(CommitNew(engine_, {paths_[0], paths_[1]}, "a"), di::ErrAccessDenied);
  EXPECT_EQ(os::ReadWholeFile(paths_[0]), before_x);
  EXPECT_EQ(os::ReadWholeFile(paths_[1]), before_y);

  // A's recovery of a journal naming that control file waits for B.
  LgrEngine a;
  int waits = 0;
  a.control_check().set_busy_wait([&] {
    if (++waits == 1) {
      std::lock_guard<std::mutex> lock(m);
      release = true;
      cv.notify_all();
    }
    std::this_thread::yield();
  });
  {
    EngineFile f(a, copy);
    EXPECT_EQ(f.error(), 0);
    EXPECT_EQ(f.Records(), New("r"));
  }
  station_b.join();
  EXPECT_GE(waits, 1);
  EXPECT_EQ(b_result, 0);
  EXPECT_EQ(Fresh(b1), (Model{{"new", "b"}}));
}

}  // namespace
}  // namespace lgr::testing

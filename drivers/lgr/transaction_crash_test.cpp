// Crash images of multi-file commits. A recording layer notes every write,
// cut and flush of every file in one global order; a crash after any of
// them leaves each file with its own prefix (a killed process), or with any
// of the writes after each file's last flush lost (a power cut, sampled).
// A fresh station then opens every file in read and in write access: all
// files show the old state or all the new one, the old one whenever the
// control file still lists the id, the new one once COMMIT had returned.
// LGR_CRASH_SAMPLES (power-cut samples per point) and LGR_CRASH_SEED repeat
// or lengthen a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <random>

#include "drivers/lgr/crash_images.h"
#include "drivers/lgr/transaction_fixture_for_test.h"
#include "os/recording_file_layer.h"

namespace lgr::testing {
namespace {

constexpr char kControl[] = "/data/ledgerly.tcf";

std::size_t EnvOr(const char* name, std::size_t fallback) {
  if (const char* v = std::getenv(name)) return static_cast<std::size_t>(std::atol(v));
  return fallback;
}

// Notes the path of every write, cut and flush that succeeded, in order.
class OrderLayer : public os::ForwardingFileLayer {
 public:
  explicit OrderLayer(os::FileLayer* target) : os::ForwardingFileLayer(target) {}
  std::vector<std::string> log;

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
    File(OrderLayer& layer, std::string path, std::unique_ptr<os::File> inner)
        : os::ForwardingFile(std::move(inner)), layer_(layer), key_(std::move(path)) {}
    os::OsError WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
      return Note(os::ForwardingFile::WriteAt(offset, buf, n));
    }
    os::OsError SetEnd(std::uint64_t size) override {
      return Note(os::ForwardingFile::SetEnd(size));
    }
    os::OsError Flush() override { return Note(os::ForwardingFile::Flush()); }

   private:
    os::OsError Note(os::OsError e) {
      if (e == 0) {
        std::lock_guard<std::mutex> lock(layer_.mutex_);
        layer_.log.push_back(key_);
      }
      return e;
    }
    OrderLayer& layer_;
    std::string key_;
  };
  os::OsError Wrap(const std::string& path, os::OsError e, std::unique_ptr<os::File>* out) {
    if (e == 0) *out = std::make_unique<File>(*this, path, std::move(*out));
    return e;
  }
  std::mutex mutex_;
};

std::string DataPath(int i) { return "/data/f" + std::to_string(i) + ".lgr"; }

Model OldState() {
  Model m;
  for (int k = 0; k < 30; ++k) m["k" + std::to_string(k)] = std::string(40, 'o');
  return m;
}
// Changes in place (journaled pages), a delete and an append.
void ApplyNew(EngineFile& f, Model* m, const std::string& tag) {
  for (int k = 0; k < 30; k += 4) {
    ASSERT_EQ(f.Put("k" + std::to_string(k), std::string(40, tag[0])), 0);
    (*m)["k" + std::to_string(k)] = std::string(40, tag[0]);
  }
  ASSERT_EQ(f.Erase("k3"), 0);
  m->erase("k3");
  ASSERT_EQ(f.Put("new", tag), 0);
  (*m)["new"] = tag;
}

using Image = std::map<std::string, std::string>;  // path -> bytes

struct Outcome {
  std::vector<Model> seen;  // per file, write access
  bool listed = false;
};

Outcome Recover(const Image& image, int files, std::uint32_t id) {
  Outcome out;
  os::MemoryFileLayer mem;
  for (const auto& [path, bytes] : image) mem.SetContents(path, bytes);
  {
    LgrEngine reader(&mem);
    EXPECT_EQ(reader.control_check().IsListed(id, kControl, &out.listed), 0);
    for (int i = 0; i < files; ++i) {
      EngineFile f(reader, DataPath(i), kOpenRead);
      EXPECT_EQ(f.error(), 0);
      if (f.error() != 0) continue;
      int err = -1;
      const Model read = f.Records(&err);
      EXPECT_EQ(err, 0);
      std::string after;
      mem.GetContents(DataPath(i), &after);
      EXPECT_TRUE(after == image.at(DataPath(i))) << "read access changed file " << i;
      out.seen.push_back(read);
    }
  }
  LgrEngine writer(&mem);
  for (int i = 0; i < files; ++i) {
    EngineFile f(writer, DataPath(i));
    EXPECT_EQ(f.error(), 0);
    if (f.error() != 0) continue;
    int err = -1;
    EXPECT_EQ(f.Records(&err), out.seen[static_cast<std::size_t>(i)]) << "write access of " << i;
    EXPECT_EQ(err, 0);
    f.Release();
    std::string after;
    mem.GetContents(DataPath(i), &after);
    const auto problems = CheckBytes(after);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  return out;
}

void RunMultiFileCrashes(int files) {
  SCOPED_TRACE(std::to_string(files) + " files");
  const auto seed = static_cast<std::uint32_t>(EnvOr("LGR_CRASH_SEED", std::random_device{}()));
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::size_t samples = EnvOr("LGR_CRASH_SAMPLES", 8);
  std::mt19937 rng(seed);

  os::MemoryFileLayer mem;
  std::vector<Model> old_state(static_cast<std::size_t>(files), OldState());
  std::vector<Model> new_state = old_state;
  {
    LgrEngine setup(&mem);
    for (int i = 0; i < files; ++i) {
      mem.SetContents(DataPath(i), "");
      EngineFile f(setup, DataPath(i));
      for (const auto& [k, v] : OldState()) ASSERT_EQ(f.Put(k, v), 0);
    }
  }
  os::RecordingFileLayer rec(&mem);
  OrderLayer order(&rec);
  std::uint32_t id = 0;
  {
    LgrEngine engine(&order);
    engine.transactions().control_path = kControl;
    std::vector<std::unique_ptr<EngineFile>> open;
    for (int i = 0; i < files; ++i) {
      open.push_back(std::make_unique<EngineFile>(engine, DataPath(i)));
      ASSERT_EQ(open.back()->Join(), 0);
    }
    for (int i = 0; i < files; ++i) {
      ApplyNew(*open[static_cast<std::size_t>(i)], &new_state[static_cast<std::size_t>(i)],
               std::string(1, char('a' + i)));
    }
    ASSERT_EQ(LgrCommitTransaction(engine), 0);
    const auto mark = MarkOf(mem, DataPath(0));
    ASSERT_TRUE(mark.has_value());
    id = mark->id;
  }

  std::vector<std::string> paths{kControl};
  for (int i = 0; i < files; ++i) paths.push_back(DataPath(i));
  std::map<std::string, LgrOperations> ops;
  for (const std::string& p : paths) ops[p] = rec.Operations(p);
  const std::vector<std::string>& log = order.log;
  ASSERT_FALSE(log.empty());

  bool was_new = false;
  long verified = 0;
  for (std::size_t k = 0; k <= log.size() && !::testing::Test::HasFailure(); ++k) {
    std::map<std::string, std::size_t> prefix;
    for (std::size_t j = 0; j < k; ++j) ++prefix[log[j]];
    for (std::size_t s = 0; s <= samples && !::testing::Test::HasFailure(); ++s) {
      const bool power_cut = s > 0;
      Image image;
      for (const std::string& p : paths) {
        const LgrOperations& list = ops[p];
        const std::size_t n = prefix[p];
        std::vector<bool> applied(list.size(), false);
        for (std::size_t j = 0; j < n; ++j) applied[j] = true;
        if (power_cut) {
          for (std::size_t j = n; j-- > 0;) {
            if (list[j].kind == os::RecordingFileLayer::Operation::kFlush) break;
            applied[j] = (rng() & 1) != 0;
          }
        }
        image[p] = rec.Original(p);
        LgrApplyOperations(list, applied, &image[p]);
      }
      SCOPED_TRACE("crash after operation " + std::to_string(k) + " of " +
                   std::to_string(log.size()) + (power_cut ? ", power cut" : ""));
      const Outcome out = Recover(image, files, id);
      if (out.seen.size() != static_cast<std::size_t>(files)) continue;
      const bool is_new = out.seen[0] == new_state[0];
      for (int i = 0; i < files; ++i) {
        const auto& want = is_new ? new_state : old_state;
        EXPECT_EQ(out.seen[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
            << "file " << i << " disagrees with file 0";
      }
      if (out.listed) {
        EXPECT_FALSE(is_new) << "new state while the id is listed";
      }
      if (!power_cut) {
        EXPECT_TRUE(is_new || !was_new) << "a later crash went back to the old state";
        was_new = was_new || is_new;
        if (k == log.size()) {
          EXPECT_TRUE(is_new) << "COMMIT returned success";
        }
      }
      ++verified;
    }
  }
  EXPECT_GT(verified, static_cast<long>(log.size()));
}

TEST(LgrTransactionCrashSlow, TwoFileCommit) { RunMultiFileCrashes(2); }

TEST(LgrTransactionCrashSlow, ThreeFileCommit) { RunMultiFileCrashes(3); }

// A file keeps the mark of its last multi-file commit. Its later one-file
// commits carry that old mark in their journals, while another transaction
// that a crash left listed names a later id in the same control file (even
// with a clock that stands still): such a journal is replayed, never
// discarded.
TEST(LgrTransactionCrashSlow, ALaterOneFileCommitKeepingAnOldMarkIsNeverDiscarded) {
  os::MemoryFileLayer mem;
  for (int i = 0; i < 3; ++i) mem.SetContents(DataPath(i), "");
  std::uint32_t first_id = 0;
  {
    LgrEngine engine(&mem);
    engine.transactions().control_path = kControl;
    engine.transactions().clock = [] { return 1000u; };
    EngineFile x(engine, DataPath(0)), y(engine, DataPath(1)), z(engine, DataPath(2));
    for (EngineFile* f : {&x, &y, &z}) ASSERT_EQ(f->Put("old", "1"), 0);
    ASSERT_EQ(x.Join(), 0);
    ASSERT_EQ(y.Join(), 0);
    ASSERT_EQ(x.Put("t1", "x"), 0);
    ASSERT_EQ(y.Put("t1", "y"), 0);
    ASSERT_EQ(LgrCommitTransaction(engine), 0);
    first_id = MarkOf(mem, DataPath(0))->id;
    // A second transaction over y and z, whose control file a crash left
    // listing its id.
    std::string listed_control;
    engine.transactions().commit_hook = [&](const char* point) {
      if (std::string(point) == "phase0-done") mem.GetContents(kControl, &listed_control);
    };
    ASSERT_EQ(y.Join(), 0);
    ASSERT_EQ(z.Join(), 0);
    ASSERT_EQ(y.Put("t2", "y"), 0);
    ASSERT_EQ(z.Put("t2", "z"), 0);
    ASSERT_EQ(LgrCommitTransaction(engine), 0);
    mem.SetContents(kControl, listed_control);
  }
  ASSERT_FALSE(ListedIds(mem, kControl).empty());
  EXPECT_NE(ListedIds(mem, kControl).front(), first_id);

  // x's one-file commit, recorded.
  os::RecordingFileLayer rec(&mem);
  std::size_t commit_point = 0;
  {
    LgrEngine engine(&rec);
    EngineFile x(engine, DataPath(0));
    ASSERT_EQ(x.Put("later", "x"), 0);
    x.file().access.crash_point = [&](const char* point) {
      if (std::string(point) == "commit-point")
        commit_point = rec.Operations(DataPath(0)).size() - 2;
    };
    ASSERT_EQ(LgrEndAccess(x.file()), 0);
  }
  const Model before{{"old", "1"}, {"t1", "x"}};
  Model after = before;
  after["later"] = "x";
  std::string control;
  mem.GetContents(kControl, &control);
  LgrForEachCrashImage(rec.Original(DataPath(0)), rec.Operations(DataPath(0)),
                       static_cast<std::uint32_t>(EnvOr("LGR_CRASH_SEED", 7)), 4, 4,
                       [&](const LgrCrashImage& image) {
                         if (::testing::Test::HasFailure()) return;
                         SCOPED_TRACE("crash point " + std::to_string(image.point));
                         os::MemoryFileLayer m2;
                         m2.SetContents(DataPath(0), image.bytes);
                         m2.SetContents(kControl, control);
                         LgrEngine fresh(&m2);
                         EngineFile x(fresh, DataPath(0));
                         ASSERT_EQ(x.error(), 0);
                         EXPECT_EQ(x.Records(), image.applied[commit_point] ? after : before);
                       });
}

}  // namespace
}  // namespace lgr::testing

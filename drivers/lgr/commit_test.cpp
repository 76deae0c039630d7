// Commit, journal and recovery on one or two engine objects over a file held
// in memory: write counts, the refresh rule between stations, discards,
// failures at every write and flush of a commit, damaged journals and the
// transaction check.
#include "drivers/lgr/commit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "drivers/lgr/commit_fixture_for_test.h"
#include "drivers/lgr/journal.h"
#include "drivers/lgr/journal_check.h"
#include "drivers/lgr/lock_area.h"
#include "os/failing_file_layer.h"
#include "os/recording_file_layer.h"
#include "os/test_temp_folder.h"

namespace lgr {
namespace {

using testing::Model;
using testing::OpenTree;
using testing::Put;
using testing::ReadAll;

constexpr char kPath[] = "db.lgr";

struct CrashHere {
  std::string point;
};

std::string Rec(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "r%04d", i);
  return buf;
}

// A file with `n` committed records r0000.. of `size` data bytes.
void Fill(os::FileLayer& layer, int n, std::size_t size = 20, int first = 0) {
  auto f = OpenTree(layer, kPath, false);
  for (int i = first; i < first + n; ++i) ASSERT_EQ(Put(*f, Rec(i), std::string(size, 'a')), 0);
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
}

Model Records(int n, std::size_t size = 20, int first = 0) {
  Model m;
  for (int i = first; i < first + n; ++i) m[Rec(i)] = std::string(size, 'a');
  return m;
}

std::string Contents(os::MemoryFileLayer& mem) {
  std::string bytes;
  mem.GetContents(kPath, &bytes);
  return bytes;
}

LgrFileHeader DiskHeader(os::MemoryFileLayer& mem) {
  const std::string bytes = Contents(mem);
  LgrFileHeader h;
  EXPECT_EQ(LgrDecodeDiskHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), &h), 0);
  return h;
}

TEST(LgrCommitTest, AppendOnlyCommitJournalsOnlyTheHeader) {
  os::MemoryFileLayer mem;
  os::RecordingFileLayer rec(&mem);
  auto f = OpenTree(rec, kPath, false);
  ASSERT_EQ(Put(*f, "a", "1"), 0);
  ASSERT_EQ(LgrCommitPhase(*f, 0), 0);
  const LgrFileHeader marked = DiskHeader(mem);
  EXPECT_EQ(marked.journal_end - marked.journal_start, kHeaderBytes);
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  const LgrFileHeader h = DiskHeader(mem);
  EXPECT_EQ(h.change_count, 2u);
  EXPECT_EQ(h.journal_start, h.journal_end);
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
}

TEST(LgrCommitTest, InPlaceCommitWritesPageTwiceAndHeaderThrice) {
  os::MemoryFileLayer mem;
  Fill(mem, 3);
  os::RecordingFileLayer rec(&mem);
  auto f = OpenTree(rec, kPath, false);
  ASSERT_EQ(Put(*f, Rec(1), std::string(20, 'b')), 0);  // same size: same slot
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  int page_writes = 0, header_home = 0, header_journal = 0, flushes = 0;
  for (const auto& op : rec.Operations(kPath)) {
    if (op.kind == os::RecordingFileLayer::Operation::kFlush) ++flushes;
    if (op.kind != os::RecordingFileLayer::Operation::kWrite) continue;
    const auto* b = reinterpret_cast<const std::uint8_t*>(op.bytes.data());
    if (op.offset == 0)
      ++header_home;
    else if (GetU32(b) == 0)
      ++header_journal;
    else
      ++page_writes;
  }
  EXPECT_EQ(page_writes, 2);     // journal, then home
  EXPECT_EQ(header_journal, 1);  // the new header in the journal
  EXPECT_EQ(header_home, 3);     // commit point, home, cleared
  EXPECT_EQ(flushes, 4);
}

// Pages of neighbouring slots go to the disk together: the journal in one
// write, and home in one write per run of neighbouring slots, each run
// holding the same bytes the journal holds for it.
TEST(LgrCommitTest, NeighbouringPagesAreWrittenInRuns) {
  os::MemoryFileLayer mem;
  Fill(mem, 400, 100);
  os::RecordingFileLayer rec(&mem);
  auto f = OpenTree(rec, kPath, false);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(Put(*f, Rec(i), std::string(100, 'b')), 0);
  const std::uint32_t changed = f->DirtyCount();
  ASSERT_GT(changed, 8u);
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);

  const LgrFileHeader h = DiskHeader(mem);
  const std::uint64_t area_end = LgrPageAreaEnd(h);
  std::string journal;
  std::map<std::uint64_t, std::string> home;  // offset -> bytes, in runs
  int journal_writes = 0;
  for (const auto& op : rec.Operations(kPath)) {
    if (op.kind != os::RecordingFileLayer::Operation::kWrite || op.offset == 0) continue;
    if (op.offset >= area_end) {
      if (op.bytes.size() == kHeaderBytes) continue;  // the journal's header
      ++journal_writes;
      journal += op.bytes;
    } else {
      home[op.offset] = op.bytes;
    }
  }
  EXPECT_EQ(journal_writes, 1);
  EXPECT_LT(home.size(), changed);
  std::string written;
  for (const auto& [offset, bytes] : home) written += bytes;
  EXPECT_EQ(written, journal);  // both in home order
  EXPECT_EQ(ReadAll(*f), [] {
    Model m;
    for (int i = 0; i < 400; ++i) m[Rec(i)] = std::string(100, 'b');
    return m;
  }());
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
}

// The real layer hands each run of neighbouring pages to the system as the
// images lie, in the order they were built, where a wrapping layer is
// handed the run joined: over commits that grow, shrink, split and move
// pages (and so reuse the images' buffer), both files end byte for byte
// the same.
TEST(LgrCommitTest, GatheredWritesLeaveTheBytesOfJoinedWrites) {
  os::TestTempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const auto run = [](os::FileLayer& layer, const std::string& path) {
    auto f = OpenTree(layer, path, false);
    for (int round = 0; round < 5; ++round) {
      for (int i = 0; i < 300; ++i) {
        const std::size_t size = 10 + static_cast<std::size_t>(i * (round + 3)) % 240;
        ASSERT_EQ(Put(*f, Rec((i * 37 + round * 11) % 500),
                      std::string(size, static_cast<char>('a' + round))),
                  0);
      }
      for (int i = round; i < 500; i += 7) testing::Erase(*f, Rec(i));
      ASSERT_EQ(LgrEndWriteAccess(*f), 0);
    }
  };
  os::MemoryFileLayer mem;
  run(mem, kPath);
  run(*os::FileLayer::Default(), folder / kPath);
  const std::string real = os::ReadWholeFile(folder / kPath);
  EXPECT_EQ(real.size(), Contents(mem).size());
  EXPECT_TRUE(real == Contents(mem));
  EXPECT_TRUE(testing::CheckBytes(real).empty());
}

// A write-out that moves many pages of a three-level tree, several of
// them more than once (a page rotated to its block's end may fill a slot
// freed after), while only some index pages are cached: each move repairs
// the entry pointing at the page, found through the write-out's index of
// entries or, for a parent not cached, by a descent; the tree reads back
// whole and the bytes check.
TEST(LgrCommitTest, PagesMovedInOneWriteOutKeepTheirEntries) {
  os::MemoryFileLayer mem;
  Model model;
  {
    auto f = OpenTree(mem, kPath, false);
    for (int i = 0; i < 3000; ++i) {
      const std::string data(20 + static_cast<std::size_t>(i * 7919) % 160, 'a');
      ASSERT_EQ(Put(*f, Rec(i), data), 0);
      model[Rec(i)] = data;
    }
    ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  }
  auto f = OpenTree(mem, kPath, false);
  for (int round = 0; round < 3; ++round) {
    for (int i = round; i < 3000; i += 5) {
      const std::string data(30 + static_cast<std::size_t>(i * 31 + round * 97) % 400,
                             static_cast<char>('b' + round));
      ASSERT_EQ(Put(*f, Rec(i), data), 0);
      model[Rec(i)] = data;
    }
    ASSERT_EQ(LgrEndWriteAccess(*f), 0);
    EXPECT_EQ(ReadAll(*OpenTree(mem, kPath, true)), model);
    EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
  }
  EXPECT_EQ(ReadAll(*f), model);
}

TEST(LgrCommitTest, AfterCommitPointReadSeesNewStateWriteReplays) {
  os::MemoryFileLayer mem;
  Fill(mem, 30);
  {
    auto f = OpenTree(mem, kPath, false);
    f->access.crash_point = [](const char* p) {
      if (std::string(p) == "commit-point") throw CrashHere{p};
    };
    ASSERT_EQ(Put(*f, Rec(5), "changed"), 0);
    EXPECT_THROW(LgrEndWriteAccess(*f), CrashHere);
  }  // the station dies: its open and locks go
  Model expected = Records(30);
  expected[Rec(5)] = "changed";
  const std::string marked = Contents(mem);
  auto reader = OpenTree(mem, kPath, true);
  EXPECT_EQ(ReadAll(*reader), expected);
  EXPECT_EQ(Contents(mem), marked);                      // read access leaves the journal
  EXPECT_TRUE(testing::CheckBytes(marked).size() == 1);  // "a journal is pending"
  EXPECT_TRUE(LgrCheckFileBytesThroughJournal(
                  std::span(reinterpret_cast<const std::uint8_t*>(marked.data()), marked.size()))
                  .empty());
  auto writer = OpenTree(mem, kPath, false);
  EXPECT_EQ(ReadAll(*writer), expected);
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
  // The reader read through the journal; after the replay it reloads.
  EXPECT_EQ(ReadAll(*reader), expected);
  EXPECT_TRUE(reader->journal_map.empty());
}

TEST(LgrCommitTest, PeerCommitDropsTheCacheAndNothingElseDoes) {
  os::MemoryFileLayer mem;
  Fill(mem, 50);
  auto a = OpenTree(mem, kPath, true);
  auto b = OpenTree(mem, kPath, false);
  ReadAll(*a);
  const auto generation = a->cache.generation;
  ReadAll(*a);
  EXPECT_EQ(a->cache.generation, generation);  // no commit between: the cache survives
  ASSERT_EQ(Put(*b, Rec(7), "b"), 0);
  ASSERT_EQ(LgrEndWriteAccess(*b), 0);
  const Model seen = ReadAll(*a);
  EXPECT_GT(a->cache.generation, generation);
  EXPECT_EQ(seen.at(Rec(7)), "b");
}

TEST(LgrCommitTest, PeerThatCachedOldStateKeepsCrashedStationsChange) {
  os::MemoryFileLayer mem;
  Fill(mem, 40);
  auto peer = OpenTree(mem, kPath, false);
  EXPECT_EQ(ReadAll(*peer).size(), 40u);
  {
    auto dying = OpenTree(mem, kPath, false);
    dying->access.crash_point = [](const char* p) {
      if (std::string(p) == "phase1-pages") throw CrashHere{p};
    };
    ASSERT_EQ(Put(*dying, Rec(3), "crashed"), 0);
    EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
  }
  // The disk's ChangeCount did not grow, but its header bytes changed.
  ASSERT_EQ(Put(*peer, Rec(4), "peer"), 0);
  ASSERT_EQ(LgrEndWriteAccess(*peer), 0);
  auto check = OpenTree(mem, kPath, true);
  const Model m = ReadAll(*check);
  EXPECT_EQ(m.at(Rec(3)), "crashed");
  EXPECT_EQ(m.at(Rec(4)), "peer");
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
}

TEST(LgrCommitTest, ReaderThroughJournalReloadsAfterAnothersReplay) {
  os::MemoryFileLayer mem;
  Fill(mem, 20);
  {
    auto dying = OpenTree(mem, kPath, false);
    dying->access.crash_point = [](const char* p) {
      if (std::string(p) == "commit-point") throw CrashHere{p};
    };
    ASSERT_EQ(Put(*dying, Rec(1), "one"), 0);
    EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
  }
  auto reader = OpenTree(mem, kPath, true);
  EXPECT_EQ(ReadAll(*reader).at(Rec(1)), "one");
  EXPECT_FALSE(reader->journal_map.empty());
  auto writer = OpenTree(mem, kPath, false);
  for (int i = 100; i < 160; ++i) ASSERT_EQ(Put(*writer, Rec(i), std::string(90, 'w')), 0);
  ASSERT_EQ(LgrEndWriteAccess(*writer), 0);
  ASSERT_EQ(LgrTruncateFile(*writer), 0);
  LgrEndAccess(*writer);
  const Model m = ReadAll(*reader);
  EXPECT_EQ(m.size(), 80u);
  EXPECT_EQ(m.at(Rec(1)), "one");
}

TEST(LgrCommitTest, DiscardRestoresTheHeaderInsideALockedAccess) {
  os::MemoryFileLayer mem;
  Fill(mem, 30);
  auto f = OpenTree(mem, kPath, false);
  const std::uint32_t last = testing::LastNumberOf(*f);
  LgrBeginWriteAccess(*f);
  std::uint8_t number[4];
  ASSERT_EQ(LgrNextNumber(*f, number), 0);
  for (int i = 200; i < 260; ++i) ASSERT_EQ(Put(*f, Rec(i), std::string(200, 'x')), 0);
  ASSERT_EQ(LgrCommitPhase(*f, 0) == 0, true);
  // Undo what phase 0 did is not possible now; instead discard a second change set.
  ASSERT_EQ(LgrCommitPhase(*f, 1), 0);
  const LgrFileHeader committed = f->header;
  ASSERT_EQ(LgrNextNumber(*f, number), 0);
  for (int i = 300; i < 340; ++i) ASSERT_EQ(Put(*f, Rec(i), std::string(200, 'y')), 0);
  LgrDiscardChanges(*f);
  EXPECT_EQ(std::memcmp(&f->header, &committed, sizeof committed), 0);
  ASSERT_EQ(Put(*f, "z", "1"), 0);  // still inside the same locked access
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
  auto check = OpenTree(mem, kPath, true);
  const Model m = ReadAll(*check);
  EXPECT_EQ(m.size(), 30u + 60u + 1u);
  EXPECT_EQ(m.count(Rec(300)), 0u);
  EXPECT_EQ(testing::LastNumberOf(*check), last + 1);
}

TEST(LgrCommitTest, HeaderOfZeroBytesIsAnEmptyDatabase) {
  os::MemoryFileLayer mem;
  mem.SetContents(kPath, std::string(512, '\0') + std::string(256, '\x55'));
  auto r = OpenTree(mem, kPath, true);
  int err = -1;
  EXPECT_TRUE(ReadAll(*r, &err).empty());
  EXPECT_EQ(err, 0);
  auto w = OpenTree(mem, kPath, false);
  ASSERT_EQ(Put(*w, "k", "v"), 0);
  ASSERT_EQ(LgrEndWriteAccess(*w), 0);
  EXPECT_EQ(ReadAll(*r).at("k"), "v");
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
}

TEST(LgrCommitTest, JournalReachingTheLockAreaIsRefusedWith112) {
  os::MemoryFileLayer mem;
  Fill(mem, 1);
  // Stretch block 1 so that the page area ends 256 bytes below 2 GiB.
  std::string bytes = Contents(mem);
  LgrFileHeader h = DiskHeader(mem);
  ASSERT_EQ(h.root_page, 0u);
  const std::uint32_t units = (0x8000'0000u - 512u) / 256u - 1u;
  h.block_end[1] = units;
  for (int i = 2; i <= kMaxClass; ++i) h.block_start[i] = h.block_end[i] = units;
  h.journal_start = h.journal_end = static_cast<std::uint32_t>(LgrPageAreaEnd(h));
  LgrEncodeHeader(h, reinterpret_cast<std::uint8_t*>(bytes.data()));
  mem.SetContents(kPath, bytes);
  auto f = OpenTree(mem, kPath, false);
  ASSERT_EQ(Put(*f, "b", "2"), 0);
  EXPECT_EQ(LgrEndWriteAccess(*f), kErrNoMoreNumbers);
  EXPECT_EQ(Contents(mem), bytes);
  EXPECT_EQ(ReadAll(*f).count("b"), 0u);
}

TEST(LgrCommitTest, TreeWithoutDiskFileKeepsItsChangesAndGoneHandleFails) {
  LgrBTreeFile memory_tree;
  testing::ThrowOnInternalError(memory_tree);
  ASSERT_EQ(LgrInsertItem(memory_tree, testing::Item("k", "v")), 0);
  EXPECT_EQ(LgrCommit(memory_tree), 0);
  LgrItem* found = nullptr;
  ASSERT_EQ(LgrFindExact(memory_tree, testing::Bytes("k"), &found), 0);
  EXPECT_NE(found, nullptr);

  os::MemoryFileLayer mem;
  Fill(mem, 2);
  auto f = OpenTree(mem, kPath, false);
  ASSERT_EQ(Put(*f, "x", "y"), 0);
  f->physical.Reset(nullptr);  // the handle was closed under it
  EXPECT_EQ(LgrCommit(*f), 37);
  EXPECT_FALSE(f->dirty);
}

TEST(LgrCommitTest, DenyWriteCommitHoldsTheWriterRangeThroughout) {
  os::MemoryFileLayer mem;
  Fill(mem, 10);
  auto f = OpenTree(mem, kPath, false, LgrShareMode::kDenyWrite);
  std::unique_ptr<os::File> other;
  ASSERT_EQ(mem.Open(kPath, os::Access::kRead, os::Share::kDenyNone, &other), 0);
  std::vector<std::string> unheld;
  f->access.crash_point = [&](const char* p) {
    if (other->QueryLock(kLgrLockBase, kLgrReaderSlots).kind == os::LockHolder::kNone) {
      unheld.push_back(p);
    }
  };
  ASSERT_EQ(Put(*f, Rec(2), "dw"), 0);
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  EXPECT_TRUE(unheld.empty());
  EXPECT_EQ(other->QueryLock(kLgrLockBase, kLgrReaderSlots).kind, os::LockHolder::kNone);
}

TEST(LgrCommitTest, TruncationKeepsJournalsAndThePageArea) {
  os::MemoryFileLayer mem;
  Fill(mem, 60, 100);
  auto f = OpenTree(mem, kPath, false);
  for (int i = 0; i < 60; i += 2) ASSERT_EQ(testing::Erase(*f, Rec(i)), 0);
  ASSERT_EQ(LgrEndWriteAccess(*f), 0);
  const LgrFileHeader h = DiskHeader(mem);
  ASSERT_GT(Contents(mem).size(), LgrPageAreaEnd(h));
  // In read access nothing is cut.
  EXPECT_EQ(LgrTruncateFile(*f), 0);
  EXPECT_GT(Contents(mem).size(), LgrPageAreaEnd(h));
  LgrBeginWriteAccess(*f);
  EXPECT_EQ(LgrTruncateFile(*f), 0);
  LgrEndWriteAccess(*f);
  EXPECT_EQ(Contents(mem).size(), LgrPageAreaEnd(h));
  EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());

  // A pending journal that the disk names is never cut.
  {
    auto dying = OpenTree(mem, kPath, false);
    dying->access.crash_point = [](const char* p) {
      if (std::string(p) == "commit-point") throw CrashHere{p};
    };
    ASSERT_EQ(Put(*dying, Rec(1), "j"), 0);
    EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
  }
  const std::string marked = Contents(mem);
  auto reader = OpenTree(mem, kPath, true);
  ReadAll(*reader);
  EXPECT_EQ(LgrTruncateFile(*reader), 0);
  EXPECT_EQ(Contents(mem), marked);
}

class FakeTransactions : public LgrTransactionCheck {
 public:
  int answer_error = 0;
  bool listed = false;
  std::uint32_t asked_id = 0;
  std::string asked_path;
  int IsListed(std::uint32_t id, const std::string& path, bool* out) override {
    asked_id = id;
    asked_path = path;
    *out = listed;
    return answer_error;
  }
};

TEST(LgrCommitTest, TransactionCheckDecidesTheJournal) {
  struct Case {
    bool listed;
    int error;
    bool expect_new;
  } cases[] = {{false, 0, true}, {true, 0, false}, {false, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listed) + " " + std::to_string(c.error));
    os::MemoryFileLayer mem;
    Fill(mem, 5);
    {
      auto dying = OpenTree(mem, kPath, false);
      dying->access.crash_point = [](const char* p) {
        if (std::string(p) == "commit-point") throw CrashHere{p};
      };
      std::string mark(4, '\0');
      mark[0] = 7;
      mark += "ctl.tcf";
      mark.push_back('\0');
      ASSERT_EQ(Put(*dying, "\xFF", mark), 0);
      ASSERT_EQ(Put(*dying, Rec(0), "new"), 0);
      EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
    }
    const std::string marked = Contents(mem);
    FakeTransactions tx;
    tx.listed = c.listed;
    tx.answer_error = c.error;
    for (bool read : {true, false}) {
      auto f = OpenTree(mem, kPath, read);
      f->access.transaction_check = &tx;
      int err = -1;
      const Model m = ReadAll(*f, &err);
      EXPECT_EQ(tx.asked_id, 7u);
      EXPECT_EQ(tx.asked_path, "ctl.tcf");
      if (c.error != 0) {
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(Contents(mem), marked);
        continue;
      }
      EXPECT_EQ(err, 0);
      EXPECT_EQ(m.at(Rec(0)), c.expect_new ? "new" : "aaaaaaaaaaaaaaaaaaaa");
      if (read) {
        EXPECT_EQ(Contents(mem), marked);
      }
    }
    if (c.error == 0) {
      EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
    }
  }
}

// A journal damaged in each way recovery checks gives 36 in both modes and
// leaves the disk as it was.
TEST(LgrCommitTest, DamagedJournalGives36AndChangesNothing) {
  os::MemoryFileLayer mem;
  Fill(mem, 30);
  {
    auto dying = OpenTree(mem, kPath, false);
    dying->access.crash_point = [](const char* p) {
      if (std::string(p) == "commit-point") throw CrashHere{p};
    };
    ASSERT_EQ(Put(*dying, Rec(2), "j"), 0);
    EXPECT_THROW(LgrEndWriteAccess(*dying), CrashHere);
  }
  const std::string good = Contents(mem);
  const LgrFileHeader disk = DiskHeader(mem);
  const std::size_t js = disk.journal_start;
  using Damage = std::function<void(std::string&)>;
  auto set_header = [](std::string& b, auto change) {
    LgrFileHeader h;
    LgrDecodeHeader(reinterpret_cast<const std::uint8_t*>(b.data()), &h);
    change(h);
    LgrEncodeHeader(h, reinterpret_cast<std::uint8_t*>(b.data()));
  };
  const std::pair<const char*, Damage> damages[] = {
      {"block of size 0",
       [&](std::string& b) {
         b[js + 4] = 0;
         b[js + 5] = 0;
       }},
      {"page offset off a slot", [&](std::string& b) { b[js] = static_cast<char>(b[js] + 64); }},
      {"journal past the file", [&](std::string& b) { b.resize(b.size() - 256); }},
      {"journal inside the page area",
       [&](std::string& b) { set_header(b, [](LgrFileHeader& h) { h.journal_start = 512; }); }},
      {"walk not ending at JournalEnd",
       [&](std::string& b) { set_header(b, [](LgrFileHeader& h) { h.journal_end -= 256; }); }},
      {"journaled header damaged", [&](std::string& b) { b[b.size() - 512 + 14] = 'X'; }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    std::string bytes = good;
    damage(bytes);
    for (bool read : {true, false}) {
      mem.SetContents(kPath, bytes);
      auto f = OpenTree(mem, kPath, read);
      int err = -1;
      ReadAll(*f, &err);
      EXPECT_EQ(err, di::ErrInvalidDataFile);
      EXPECT_EQ(Contents(mem), bytes);
      EXPECT_FALSE(f->access.slot_held);
      EXPECT_EQ(f->access.writer_holds, 0);
    }
  }
}

// Fails each write and each flush of a commit in turn (an I/O error, a full
// disk, a short write): success means the new state is on disk; either way
// the process then reads what the disk holds, and a failure before the
// commit point leaves the old state.
TEST(LgrCommitTest, FailureAtEveryWriteAndFlushOfACommit) {
  const int kSetup = 40;
  auto change = [](LgrBTreeFile& f) {
    for (int i = 0; i < 20; ++i) {
      if (Put(f, Rec(i * 3), std::string(150, 'n')) != 0) return false;
    }
    return testing::Erase(f, Rec(1)) == 0;
  };
  Model old_state = Records(kSetup);
  Model new_state = old_state;
  for (int i = 0; i < 20; ++i) new_state[Rec(i * 3)] = std::string(150, 'n');
  new_state.erase(Rec(1));

  // A clean run counts the calls and finds the commit point.
  long writes = 0, flushes = 0, commit_point_write = 0;
  {
    os::MemoryFileLayer mem;
    Fill(mem, kSetup);
    os::FailingFileLayer failing(&mem);
    auto f = OpenTree(failing, kPath, false);
    ASSERT_TRUE(change(*f));
    ASSERT_EQ(LgrCommitPhase(*f, 0), 0);
    commit_point_write = failing.CallCount(os::FailingFileLayer::Call::kWrite);
    ASSERT_EQ(LgrEndWriteAccess(*f), 0);
    writes = failing.CallCount(os::FailingFileLayer::Call::kWrite);
    flushes = failing.CallCount(os::FailingFileLayer::Call::kFlush);
  }
  ASSERT_GT(writes, 4);
  struct Fault {
    os::FailingFileLayer::Call call;
    long k;
    int kind;  // 0 error, 1 disk full, 2 short write
  };
  std::vector<Fault> faults;
  for (long k = 1; k <= writes; ++k) {
    for (int kind = 0; kind < 3; ++kind)
      faults.push_back({os::FailingFileLayer::Call::kWrite, k, kind});
  }
  for (long k = 1; k <= flushes; ++k) faults.push_back({os::FailingFileLayer::Call::kFlush, k, 0});
  for (const Fault& fault : faults) {
    SCOPED_TRACE("call " + std::to_string(static_cast<int>(fault.call)) + " #" +
                 std::to_string(fault.k) + " kind " + std::to_string(fault.kind));
    os::MemoryFileLayer mem;
    Fill(mem, kSetup);
    os::FailingFileLayer failing(&mem);
    auto f = OpenTree(failing, kPath, false);
    ASSERT_TRUE(change(*f));
    if (fault.kind == 2)
      failing.ShortWriteNth(static_cast<int>(fault.k), 100);
    else
      failing.FailNth(fault.call, static_cast<int>(fault.k), fault.kind == 1 ? 112 : 31);
    const int err = LgrEndWriteAccess(*f);
    failing.Clear();
    auto fresh = OpenTree(mem, kPath, true);
    const Model disk = ReadAll(*fresh);
    EXPECT_EQ(ReadAll(*f), disk);  // the process reads what the disk holds
    if (err == 0) {
      EXPECT_EQ(disk, new_state);
    } else {
      EXPECT_TRUE(disk == old_state || disk == new_state);
      const bool before_commit_point =
          (fault.call == os::FailingFileLayer::Call::kWrite && fault.k < commit_point_write) ||
          (fault.call == os::FailingFileLayer::Call::kFlush && fault.k == 1);
      if (before_commit_point) {
        EXPECT_EQ(disk, old_state);
      }
    }
    auto writer = OpenTree(mem, kPath, false);
    ReadAll(*writer);
    EXPECT_TRUE(testing::CheckBytes(Contents(mem)).empty());
  }
}

}  // namespace
}  // namespace lgr

// The real layer on its own: positioned I/O, what an open's access lets
// through, identity, the folder-level calls, and the atomic share check
// under racing threads.
#include "os/posix_file_layer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>

#include <atomic>
#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "os/test_temp_folder.h"

namespace os {
namespace {

class PosixFileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  FileLayer* layer() { return FileLayer::Default(); }
  TestTempFolder folder_;
};

TEST_F(PosixFileLayerTest, WritesReadsSizesAndCuts) {
  const std::string path = folder_ / "io.dat";
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer()->CreateOrEmpty(path, Share::kDenyAll, &f));
  EXPECT_EQ(Access::kReadWrite, f->access());
  EXPECT_EQ(path, f->path());
  std::string big(200000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  ASSERT_EQ(0, f->WriteAt(10, big.data(), big.size()));
  std::uint64_t size = 0;
  ASSERT_EQ(0, f->Size(&size));
  EXPECT_EQ(big.size() + 10, size);
  std::string back(big.size() + 100, '\0');
  std::size_t got = 0;
  ASSERT_EQ(0, f->ReadAt(10, back.data(), back.size(), &got));
  EXPECT_EQ(big.size(), got);  // short only at the end of the file
  back.resize(got);
  EXPECT_EQ(big, back);
  ASSERT_EQ(0, f->SetEnd(5));
  ASSERT_EQ(0, f->Flush());
  ASSERT_EQ(0, f->Size(&size));
  EXPECT_EQ(5u, size);
  ASSERT_EQ(0, f->ReadAt(100, back.data(), 10, &got));
  EXPECT_EQ(0u, got);
  f.reset();
  EXPECT_EQ(std::string(5, '\0'), ReadWholeFile(path));
}

TEST_F(PosixFileLayerTest, TheOpensAccessDecidesWhatPasses) {
  const std::string path = folder_ / "access.dat";
  WriteWholeFile(path, "hello");
  std::unique_ptr<File> reader, writer;
  ASSERT_EQ(0, layer()->Open(path, Access::kRead, Share::kDenyNone, &reader));
  ASSERT_EQ(0, layer()->Open(path, Access::kWrite, Share::kDenyNone, &writer));
  EXPECT_EQ(kErrAccessDenied, reader->WriteAt(0, "J", 1));
  EXPECT_EQ(kErrAccessDenied, reader->SetEnd(0));
  char buf[8];
  std::size_t got = 9;
  EXPECT_EQ(kErrAccessDenied, writer->ReadAt(0, buf, sizeof buf, &got));
  EXPECT_EQ(0u, got);
  EXPECT_EQ(0, writer->WriteAt(0, "J", 1));
  ASSERT_EQ(0, reader->ReadAt(0, buf, sizeof buf, &got));
  EXPECT_EQ("Jello", std::string(buf, got));
  // The read open is read-only; its lock still keeps the writer out.
  EXPECT_EQ(LockResult::kLocked, reader->Lock(1, 1));
  EXPECT_EQ(LockResult::kConflict, writer->Lock(1, 1));
}

// Pieces of every size, empty ones among them, more than one system call
// takes; and the pieces joined, as a wrapping layer is handed them.
struct GatherCase {
  std::vector<std::string> pieces;
  std::vector<WritePiece> view;
  std::string joined;
};

GatherCase MakeGatherCase(std::size_t count) {
  GatherCase c;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = i % 7 == 3 ? 0 : (i * 131) % 700;
    std::string piece(size, '\0');
    for (std::size_t j = 0; j < size; ++j) piece[j] = static_cast<char>('a' + (i + j) % 26);
    c.pieces.push_back(piece);
    c.joined += piece;
  }
  for (const std::string& piece : c.pieces) c.view.push_back({piece.data(), piece.size()});
  return c;
}

TEST_F(PosixFileLayerTest, AGatheredWriteStoresThePiecesJoined) {
  const std::string path = folder_ / "gather.dat";
  const GatherCase c = MakeGatherCase(300);
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer()->CreateOrEmpty(path, Share::kDenyNone, &f));
  ASSERT_EQ(0, f->WriteAt(0, "0123456789", 10));
  ASSERT_EQ(0, f->WriteGatherAt(7, c.view));
  f.reset();
  EXPECT_EQ("0123456" + c.joined, ReadWholeFile(path));

  std::unique_ptr<File> reader;
  ASSERT_EQ(0, layer()->Open(path, Access::kRead, Share::kDenyNone, &reader));
  EXPECT_EQ(kErrAccessDenied, reader->WriteGatherAt(0, c.view));
  reader.reset();

  // A wrapping layer sees one write of the joined bytes, and fails it as
  // it would fail that write: a short write stores its first bytes.
  FailingFileLayer failing;
  std::unique_ptr<File> wrapped;
  ASSERT_EQ(0, failing.CreateOrEmpty(path, Share::kDenyNone, &wrapped));
  failing.ShortWriteNth(2, 1000);
  ASSERT_EQ(0, wrapped->WriteGatherAt(0, c.view));
  EXPECT_EQ(1, failing.CallCount(FailingFileLayer::Call::kWrite));
  EXPECT_EQ(kErrDiskFull,
            wrapped->WriteGatherAt(0, std::vector<WritePiece>(c.view.rbegin(), c.view.rend())));
  wrapped.reset();
  std::string reversed;
  for (auto it = c.pieces.rbegin(); it != c.pieces.rend(); ++it) reversed += *it;
  EXPECT_EQ(reversed.substr(0, 1000) + c.joined.substr(1000), ReadWholeFile(path));
}

// The system stores part of a gathered write when the file reaches the
// size limit inside a piece: the write goes on from that byte, meets the
// limit again and fails, with every byte before the limit in place.
TEST_F(PosixFileLayerTest, AGatheredWriteCutShortByTheSystemFailsAfterItsFirstBytes) {
  const std::string path = folder_ / "limit.dat";
  const GatherCase c = MakeGatherCase(200);
  ASSERT_GT(c.joined.size(), 30000u);
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer()->CreateOrEmpty(path, Share::kDenyNone, &f));
  rlimit old_limit{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old_limit));
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 20000 + 333;  // inside a piece, past the first call's pieces
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
  const OsError err = f->WriteGatherAt(0, c.view);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(0, err);
  f.reset();
  EXPECT_EQ(c.joined.substr(0, 20333), ReadWholeFile(path));
}

TEST_F(PosixFileLayerTest, OpensOfOneFileShareItsIdentity) {
  const std::string path = folder_ / "id.dat";
  const std::string other = folder_ / "other.dat";
  WriteWholeFile(path, "a");
  WriteWholeFile(other, "b");
  std::unique_ptr<File> a, b, c;
  ASSERT_EQ(0, layer()->Open(path, Access::kRead, Share::kDenyNone, &a));
  ASSERT_EQ(0, layer()->Open(folder_.path() + "/./id.dat", Access::kRead, Share::kDenyNone, &b));
  ASSERT_EQ(0, layer()->Open(other, Access::kRead, Share::kDenyNone, &c));
  EXPECT_EQ(a->Id(), b->Id());
  EXPECT_NE(a->Id(), c->Id());
  struct stat st;
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(static_cast<std::uint64_t>(st.st_ino), a->Id().inode);
}

TEST_F(PosixFileLayerTest, AVersionStaysAcrossOpensUntilAWrite) {
  const std::string path = folder_ / "version.dat";
  WriteWholeFile(path, "abc");
  std::unique_ptr<File> a, b;
  ASSERT_EQ(0, layer()->Open(path, Access::kReadWrite, Share::kDenyNone, &a));
  FileVersion first, again, written;
  ASSERT_TRUE(a->Version(&first));
  a.reset();
  ASSERT_EQ(0, layer()->Open(path, Access::kReadWrite, Share::kDenyNone, &b));
  ASSERT_TRUE(b->Version(&again));
  EXPECT_EQ(first, again);
  EXPECT_EQ(3u, again.size);
  ASSERT_EQ(0, b->WriteAt(3, "x", 1));
  ASSERT_TRUE(b->Version(&written));
  EXPECT_NE(first, written);
  EXPECT_EQ(4u, written.size);
  // The version at the open stays the open's; the next open's is the
  // file's then, though it takes over the descriptor b leaves.
  FileVersion at_open;
  ASSERT_TRUE(b->VersionAtOpen(&at_open));
  EXPECT_EQ(first, at_open);
  b.reset();
  WriteWholeFile(path, "abcdef");
  ASSERT_EQ(0, layer()->Open(path, Access::kRead, Share::kDenyNone, &a));
  FileVersion now;
  ASSERT_TRUE(a->VersionAtOpen(&at_open));
  ASSERT_TRUE(a->Version(&now));
  EXPECT_EQ(now, at_open);
  EXPECT_EQ(6u, at_open.size);
}

TEST_F(PosixFileLayerTest, IdentifyNamesTheFileBehindEverySpelling) {
  const std::string path = folder_ / "id.dat";
  const std::string link = folder_ / "link.dat";
  WriteWholeFile(path, "a");
  ASSERT_EQ(0, ::symlink(path.c_str(), link.c_str()));
  std::unique_ptr<File> a;
  ASSERT_EQ(0, layer()->Open(path, Access::kRead, Share::kDenyAll, &a));
  FileId id, via_link;
  ASSERT_EQ(0, layer()->Identify(folder_.path() + "/./id.dat", &id));
  ASSERT_EQ(0, layer()->Identify(link, &via_link));
  EXPECT_EQ(a->Id(), id);
  EXPECT_EQ(a->Id(), via_link);
  EXPECT_EQ(kErrFileNotFound, layer()->Identify(folder_ / "missing.dat", &id));
  EXPECT_EQ(kErrPathNotFound, layer()->Identify(folder_ / "no/missing.dat", &id));
}

TEST_F(PosixFileLayerTest, DescriptorsAreCloseOnExec) {
  const std::string path = folder_ / "cloexec.dat";
  std::unique_ptr<File> f;
  ASSERT_EQ(0, layer()->CreateOrEmpty(path, Share::kDenyNone, &f));
  // Find the descriptor through /proc: the newest one naming our file.
  bool seen = false;
  for (int fd = 3; fd < 1024; ++fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != path) continue;
    seen = true;
    EXPECT_NE(0, ::fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_TRUE(seen);
}

TEST_F(PosixFileLayerTest, AFolderIsNotAFile) {
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrAccessDenied, layer()->Open(folder_.path(), Access::kRead, Share::kDenyNone, &f));
  EXPECT_EQ(kErrAccessDenied,
            layer()->Open(folder_.path(), Access::kReadWrite, Share::kDenyNone, &f));
  EXPECT_EQ(kErrAccessDenied,
            layer()->CreateOrOpen(folder_.path(), Access::kRead, Share::kDenyNone, &f));
  EXPECT_EQ(kErrFileNotFound, layer()->Open("", Access::kRead, Share::kDenyNone, &f));
}

TEST_F(PosixFileLayerTest, AFifoIsRefusedWithoutBlocking) {
  // Read-only, so that an open for writing cannot succeed and the reading
  // open would wait for a writer if it ever blocked.
  const std::string fifo = folder_.path() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0444), 0);
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrAccessDenied, layer()->Open(fifo, Access::kRead, Share::kDenyNone, &f));
  EXPECT_EQ(kErrAccessDenied, layer()->Open(fifo, Access::kReadWrite, Share::kDenyNone, &f));
  EXPECT_EQ(kErrAccessDenied, layer()->CreateOrOpen(fifo, Access::kRead, Share::kDenyNone, &f));
}

TEST_F(PosixFileLayerTest, CopyKeepsTheBytesAndRenameMovesThem) {
  const std::string path = folder_ / "src.dat";
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  WriteWholeFile(path, bytes);
  ASSERT_EQ(0, layer()->Copy(path, folder_ / "copy.dat"));
  EXPECT_EQ(bytes, ReadWholeFile(folder_ / "copy.dat"));
  ASSERT_EQ(0, layer()->Rename(folder_ / "copy.dat", folder_ / "moved.dat"));
  EXPECT_FALSE(layer()->Exists(folder_ / "copy.dat"));
  EXPECT_EQ(bytes, ReadWholeFile(folder_ / "moved.dat"));
  EXPECT_EQ(kErrPathNotFound, layer()->Rename(path, folder_ / "nofolder/x.dat"));
  EXPECT_EQ(kErrPathNotFound, layer()->Copy(path, folder_ / "nofolder/x.dat"));
}

TEST_F(PosixFileLayerTest, ReplaceTakesThePlaceOfTheTarget) {
  WriteWholeFile(folder_ / "new.tmp", "new");
  WriteWholeFile(folder_ / "file.ini", "old");
  ASSERT_EQ(0, layer()->Replace(folder_ / "new.tmp", folder_ / "file.ini"));
  EXPECT_EQ("new", ReadWholeFile(folder_ / "file.ini"));
  EXPECT_FALSE(layer()->Exists(folder_ / "new.tmp"));
  EXPECT_EQ(kErrFileNotFound, layer()->Replace(folder_ / "new.tmp", folder_ / "file.ini"));
}

// The temporary file of a rewrite is made or emptied as CreateOrEmpty
// makes it, never emptied under another opener, and then replaces its
// target.
TEST_F(PosixFileLayerTest, AFileMadeForReplaceIsEmptyAndTakesTheTargetsPlace) {
  const std::string temp = folder_ / "file.ini.tmp";
  const std::string target = folder_ / "file.ini";
  WriteWholeFile(target, "old");
  for (const char* before : {"", "stale bytes"}) {
    SCOPED_TRACE(before);
    if (*before != '\0') WriteWholeFile(temp, before);
    std::unique_ptr<File> f;
    ASSERT_EQ(0, layer()->CreateForReplace(temp, Share::kDenyAll, &f));
    EXPECT_EQ(Access::kReadWrite, f->access());
    std::uint64_t size = 1;
    ASSERT_EQ(0, f->Size(&size));
    EXPECT_EQ(0u, size);
    ASSERT_EQ(0, f->WriteAt(0, "new", 3));
    ASSERT_EQ(0, f->Flush());
    f.reset();
    ASSERT_EQ(0, layer()->Replace(temp, target));
    EXPECT_EQ("new", ReadWholeFile(target));
    EXPECT_FALSE(layer()->Exists(temp));
  }
  WriteWholeFile(temp, "held");
  std::unique_ptr<File> holder;
  ASSERT_EQ(0, layer()->Open(temp, Access::kRead, Share::kDenyNone, &holder));
  std::unique_ptr<File> f;
  EXPECT_EQ(kErrSharingViolation, layer()->CreateForReplace(temp, Share::kDenyAll, &f));
  EXPECT_EQ("held", ReadWholeFile(temp));
}

// A wrapping layer that watches CreateOrEmpty sees the temporary file's
// making too, so a test's failing or recording layer misses none.
TEST_F(PosixFileLayerTest, AWrappingLayerSeesAFileMadeForReplaceAsCreateOrEmpty) {
  struct Counting : ForwardingFileLayer {
    using ForwardingFileLayer::ForwardingFileLayer;
    OsError CreateOrEmpty(const std::string& path, Share share,
                          std::unique_ptr<File>* out) override {
      ++creates;
      return ForwardingFileLayer::CreateOrEmpty(path, share, out);
    }
    int creates = 0;
  } counting(FileLayer::Default());
  std::unique_ptr<File> f;
  ASSERT_EQ(0, counting.CreateForReplace(folder_ / "x.tmp", Share::kDenyAll, &f));
  EXPECT_EQ(1, counting.creates);
}

TEST_F(PosixFileLayerTest, TheCurrentLayerCanBeReplaced) {
  EXPECT_EQ(FileLayer::Default(), CurrentFileLayer());
  ForwardingFileLayer wrapper(FileLayer::Default());
  EXPECT_EQ(FileLayer::Default(), SetCurrentFileLayer(&wrapper));
  EXPECT_EQ(&wrapper, CurrentFileLayer());
  EXPECT_EQ(&wrapper, SetCurrentFileLayer(nullptr));
  EXPECT_EQ(FileLayer::Default(), CurrentFileLayer());
}

// The shared view of a file's head shows what any open writes, at once; a
// file too short for the asked bytes, bytes beyond the view and a wrapping
// layer's file offer none.
TEST_F(PosixFileLayerTest, TheSharedHeadShowsEveryOpensWrites) {
  const std::string path = folder_ / "head.dat";
  std::unique_ptr<File> viewer;
  ASSERT_EQ(0, layer()->CreateOrOpen(path, Access::kReadWrite, Share::kDenyNone, &viewer));
  EXPECT_EQ(nullptr, viewer->SharedHead(512));  // empty: asked again later
  std::unique_ptr<File> writer;
  ASSERT_EQ(0, layer()->Open(path, Access::kReadWrite, Share::kDenyNone, &writer));
  ASSERT_EQ(0, writer->WriteAt(0, std::string(512, 'a').data(), 512));
  const std::uint8_t* head = viewer->SharedHead(512);
  if (head == nullptr) GTEST_SKIP() << "no shared view on this filesystem";
  EXPECT_EQ('a', head[0]);
  EXPECT_EQ('a', head[511]);
  ASSERT_EQ(0, writer->WriteAt(100, "b", 1));
  std::atomic_thread_fence(std::memory_order_acquire);
  EXPECT_EQ('b', head[100]);
  EXPECT_EQ(head, viewer->SharedHead(64));
  EXPECT_EQ(nullptr, viewer->SharedHead(513));
  ForwardingFile wrapped(std::move(writer));
  EXPECT_EQ(nullptr, wrapped.SharedHead(512));
}

// Whether a view of `path` is still mapped in this process.
bool Mapped(const std::string& path) {
  return ReadWholeFile("/proc/self/maps").find(path) != std::string::npos;
}

// A closed file's view serves the next open of that same file only, and
// shows the head as it is then; a file cut shorter than the view gets none,
// and a file removed or replaced through the layer leaves no view behind.
TEST_F(PosixFileLayerTest, AClosedFilesViewServesItsNextOpenOnly) {
  const std::string path = folder_ / "kept.dat";
  const std::string other = folder_ / "other.dat";
  WriteWholeFile(path, std::string(600, 'a'));
  WriteWholeFile(other, std::string(600, 'o'));
  auto open = [&](const std::string& p) {
    std::unique_ptr<File> f;
    EXPECT_EQ(0, layer()->Open(p, Access::kReadWrite, Share::kDenyNone, &f));
    return f;
  };
  std::unique_ptr<File> f = open(path);
  EXPECT_FALSE(f->SharedHeadAtHand(512));
  if (f->SharedHead(512) == nullptr) GTEST_SKIP() << "no shared view on this filesystem";
  EXPECT_TRUE(f->SharedHeadAtHand(512));
  EXPECT_FALSE(f->SharedHeadAtHand(513));
  f.reset();
  EXPECT_FALSE(open(other)->SharedHeadAtHand(512));  // another file
  {
    std::unique_ptr<File> writer = open(path);
    ASSERT_EQ(0, writer->WriteAt(7, "b", 1));  // changed while closed
  }
  f = open(path);
  ASSERT_TRUE(f->SharedHeadAtHand(512));
  std::atomic_thread_fence(std::memory_order_acquire);
  EXPECT_EQ('b', f->SharedHead(512)[7]);
  f.reset();

  ASSERT_EQ(0, ::truncate(path.c_str(), 100));  // the same file, cut
  f = open(path);
  EXPECT_FALSE(f->SharedHeadAtHand(512));
  EXPECT_EQ(nullptr, f->SharedHead(512));
  ASSERT_EQ(0, f->WriteAt(0, std::string(600, 'c').data(), 600));
  ASSERT_NE(nullptr, f->SharedHead(512));
  f.reset();

  ASSERT_TRUE(Mapped(path));
  ASSERT_EQ(0, layer()->Remove(path));
  EXPECT_FALSE(Mapped(path));
  WriteWholeFile(path, std::string(600, 'd'));
  ASSERT_NE(nullptr, open(path)->SharedHead(512));
  const std::string replacement = folder_ / "replacement.dat";
  WriteWholeFile(replacement, std::string(600, 'e'));
  ASSERT_EQ(0, layer()->Replace(replacement, path));
  EXPECT_FALSE(Mapped(path));
  f = open(path);
  EXPECT_FALSE(f->SharedHeadAtHand(512));
  EXPECT_EQ('e', f->SharedHead(512)[0]);
}

// Opens that race each other for the whole file: the check and the take are
// one step, so exactly one wins however the threads interleave.
TEST_F(PosixFileLayerTest, RacingExclusiveOpensLetExactlyOneIn) {
  const std::string path = folder_ / "race.dat";
  WriteWholeFile(path, "x");
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    std::barrier start(kThreads), done(kThreads);
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        std::unique_ptr<File> f;
        OsError e = t % 2 == 0 ? layer()->Open(path, Access::kRead, Share::kDenyAll, &f)
                               : layer()->CreateOrEmpty(path, Share::kDenyAll, &f);
        if (e == 0)
          winners.fetch_add(1);
        else
          EXPECT_EQ(kErrSharingViolation, e);
        done.arrive_and_wait();  // hold the open until every thread has tried
      });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(1, winners.load()) << "round " << round;
  }
}

}  // namespace
}  // namespace os

/*
 * Tests TextFileBuffer on a real file in a temporary folder, opened through a TextFileHandle whose
 * file layer can be made to fail and counts its calls. The fixture's Open writes the content,
 * opens the file with mode 0x12 and sets up the buffer. Disk reads the file back so each test can
 * see what reached it and when. The tests cover pending writes, moving the area on, the Ctrl-Z
 * sentinel, read counts with and without caching, Cut, and failing write-outs.
 */
#include "drivers/text/text_file_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "os/test_temp_folder.h"

namespace text {
namespace {

using Call = os::FailingFileLayer::Call;

class TextFileBufferTest : public ::testing::Test {
 protected:
  void Open(const std::string& content, bool caching, std::size_t size) {
    path_ = folder_ / "f.txt";
    os::WriteWholeFile(path_, content);
    // Mode 0x12 gives read/write access with deny-all sharing, as AccessOfMode and ShareOfMode map
    // it.
    ASSERT_EQ(handle_.Open(path_, 0x12), 0);
    ASSERT_EQ(buffer_.SetUp(caching, size), 0);
  }
  void Write(const std::string& bytes) {
    ASSERT_EQ(buffer_.Write(bytes.data(), bytes.size()), static_cast<std::int64_t>(bytes.size()));
  }
  std::string Disk() { return os::ReadWholeFile(path_); }
  // A full disk: every write and every change of the end fails from now on.
  void FailWrites() {
    // The buffer's write paths report any write failure as 5, and the tests below expect that
    // number rather than the disk-full number given here.
    layer_.FailFrom(Call::kWrite, 1, os::kErrDiskFull);
    layer_.FailFrom(Call::kSetEnd, 1, os::kErrDiskFull);
  }

  os::TestTempFolder folder_;
  os::FailingFileLayer layer_;
  std::string path_;
  TextFileHandle handle_{&layer_};
  TextFileBuffer buffer_{&handle_};
};

TEST_F(TextFileBufferTest, CachedWritesStayPendingUntilFlushAndAreSeenByWindows) {
  Open("", true, 16);
  ASSERT_EQ(buffer_.Seek(0), 0);
  Write("abc");
  Write("de");
  // Both writes fit the 16-byte area, so nothing reaches the file before Flush.
  EXPECT_EQ(Disk(), "");
  EXPECT_TRUE(buffer_.dirty());
  ASSERT_EQ(buffer_.Flush(), 0);
  EXPECT_EQ(Disk(), "abcde");
  const unsigned char* window = buffer_.Window(1, 4);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::memcmp(window, "bcde", 4), 0);
}

TEST_F(TextFileBufferTest, WriteBeyondTheBufferWritesOutAndMovesOn) {
  Open("", true, 4);
  ASSERT_EQ(buffer_.Seek(0), 0);
  Write("abc");
  // 3 + 3 bytes exceed the 4-byte area, so "abc" is written out and "def" stays pending at file
  // offset 3.
  Write("def");
  EXPECT_EQ(Disk(), "abc");
  ASSERT_EQ(buffer_.Flush(), 0);
  EXPECT_EQ(Disk(), "abcdef");
  EXPECT_EQ(buffer_.Write("12345", 5), -1);
  EXPECT_EQ(buffer_.error(), 5);
}

TEST_F(TextFileBufferTest, WindowAtTheEndCarriesCtrlZAfterTheBytes) {
  Open("0123456789", true, 8);
  // Reading the 10-byte file at 6 fills 4 bytes of the 8-byte area, so the Ctrl-Z sits at
  // window[4]. A 9-byte window exceeds the area and fails.
  const unsigned char* window = buffer_.Window(6, 8);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::memcmp(window, "6789\x1A", 5), 0);
  EXPECT_EQ(buffer_.Window(0, 9), nullptr);
  EXPECT_EQ(buffer_.error(), 5);
}

TEST_F(TextFileBufferTest, CachingReadsTheFileABufferAtATime) {
  Open(std::string(40, 'x'), true, 16);
  long reads = layer_.CallCount(Call::kRead);
  for (std::uint64_t position = 0; position < 40; position += 2) {
    ASSERT_NE(buffer_.Window(position, 2), nullptr);
  }
  // Two-byte windows from 0 to 38 refill at 0, 16 and 32, so 40 bytes take three reads with
  // 16-byte areas.
  EXPECT_EQ(layer_.CallCount(Call::kRead) - reads, 3);

  ASSERT_EQ(buffer_.SetUp(false, 16), 0);
  reads = layer_.CallCount(Call::kRead);
  for (std::uint64_t position = 0; position < 40; position += 2) {
    ASSERT_NE(buffer_.Window(position, 2), nullptr);
  }
  // Without caching, each of the 20 windows reads the file again.
  EXPECT_EQ(layer_.CallCount(Call::kRead) - reads, 20);
}

TEST_F(TextFileBufferTest, SeekOutsideAfterALargeReadWritesOnlyTheNewBytes) {
  // A buffer full of read bytes, then an append far beyond it: only the
  // appended bytes may reach the file.
  Open(std::string(20, 'x'), true, 8);
  // This window fills the area with 8 bytes that were only read. The seek to 20 lies outside that
  // area, so the append starts a fresh empty area and only "AB" is pending.
  ASSERT_NE(buffer_.Window(0, 8), nullptr);
  ASSERT_EQ(buffer_.Seek(20), 0);
  Write("AB");
  ASSERT_EQ(buffer_.Flush(), 0);
  EXPECT_EQ(Disk(), std::string(20, 'x') + "AB");
}

TEST_F(TextFileBufferTest, SwitchingCachingOffWritesPendingBytesFirst) {
  Open("", true, 16);
  ASSERT_EQ(buffer_.Seek(0), 0);
  Write("one");
  // SetUp writes out pending bytes before switching, so "one" reaches the file even though caching
  // goes off.
  ASSERT_EQ(buffer_.SetUp(false, 16), 0);
  EXPECT_EQ(Disk(), "one");
  ASSERT_EQ(buffer_.Seek(3), 0);
  Write("two");
  EXPECT_EQ(Disk(), "onetwo");
}

TEST_F(TextFileBufferTest, CutKeepsPendingBytesBeforeItAndDropsTheRest) {
  Open("0123456789", true, 32);
  ASSERT_EQ(buffer_.Seek(10), 0);
  Write("abcdef");
  // With "abcdef" pending at offset 10, only the 2 bytes before 12 are written and the rest are
  // dropped.
  ASSERT_EQ(buffer_.Cut(12), 0);
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_EQ(Disk(), "0123456789ab");
  ASSERT_EQ(buffer_.Flush(), 0);
  EXPECT_EQ(Disk(), "0123456789ab");
  const unsigned char* window = buffer_.Window(8, 8);
  ASSERT_NE(window, nullptr);
  // The area is stale after the cut, so this window reads the 12-byte file afresh and finds its
  // end right after "ab".
  EXPECT_EQ(std::memcmp(window, "89ab\x1A", 5), 0);

  ASSERT_EQ(buffer_.Cut(0), 0);
  EXPECT_EQ(Disk(), "");
}

TEST_F(TextFileBufferTest, FailedWriteOutGivesFiveAndKeepsTheBytesPending) {
  Open("", true, 16);
  ASSERT_EQ(buffer_.Seek(0), 0);
  Write("abc");
  FailWrites();
  EXPECT_EQ(buffer_.Flush(), 5);
  EXPECT_TRUE(buffer_.dirty());
  // SetUp's own write-out fails, so caching stays on and the bytes stay pending for the Flush
  // after the layer is cleared.
  EXPECT_EQ(buffer_.SetUp(false, 16), 5);
  EXPECT_TRUE(buffer_.caching());
  layer_.Clear();
  ASSERT_EQ(buffer_.Flush(), 0);
  EXPECT_EQ(Disk(), "abc");
}

TEST_F(TextFileBufferTest, UncachedWritesGoStraightToTheFile) {
  Open("0123456789", false, 16);
  ASSERT_EQ(buffer_.Seek(4), 0);
  Write("ab");
  EXPECT_EQ(Disk(), "0123ab6789");
  EXPECT_FALSE(buffer_.dirty());
  FailWrites();
  // Uncached writes go straight to WriteAt, so the failure shows on this Write itself.
  EXPECT_EQ(buffer_.Write("x", 1), -1);
  EXPECT_EQ(buffer_.error(), 5);
}

TEST_F(TextFileBufferTest, ReadCopiesFromThePosition) {
  for (bool caching : {true, false}) {
    // Each round reopens the file and sets the buffer up anew with the other caching setting.
    Open("0123456789", caching, 4);
    ASSERT_EQ(buffer_.Seek(2), 0);
    char bytes[4] = {};
    ASSERT_EQ(buffer_.Read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "234");
    handle_.Close();
  }
}

}  // namespace
}  // namespace text

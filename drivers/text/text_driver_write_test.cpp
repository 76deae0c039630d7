// Writing lines through the driver: CLIP, lengths, PUT in place, and the
// buffer's bookkeeping across EMPTY, cuts, QUICKSCAN switches and failures.
#include "drivers/text/driver_fixture.h"
#include "os/error_numbers.h"
#include "os/failing_file_layer.h"
#include "os/recording_file_layer.h"

namespace text::testing {
namespace {

class TextDriverWriteTest : public DriverFixture {};

TEST_F(TextDriverWriteTest, ClipDropsTrailingBlanks) {
  struct Case {
    const char* clip;
    std::string record;
    std::string written;
  };
  // With a 10-byte record, CLIP=ON writes only up to the last non-blank, so an empty record is a
  // bare CR LF; CLIP=OFF writes all ten bytes. BYTES after the ADD equals what was written: 5 for
  // "abc\r\n" and 12 for the padded line.
  const Case cases[] = {
      {"ON", "abc", "abc\r\n"},
      {"OFF", "abc", "abc       \r\n"},
      {"ON", "", "\r\n"},
      {"OFF", "", "          \r\n"},
  };
  for (const Case& c : cases) {
    WriteFile("a.txt", "");
    File file = NewFile("a.txt", 10);
    Open(*file);
    Send(*file, std::string("CLIP=") + c.clip);
    Add(*file, c.record);
    EXPECT_EQ(Do(*file, di::OpBytes).value, static_cast<std::intptr_t>(c.written.size()));
    Close(*file);
    EXPECT_EQ(ReadFile("a.txt"), c.written) << c.clip << " '" << c.record << "'";
  }
}

TEST_F(TextDriverWriteTest, LengthsOutsideTheRecordWriteTheRecord) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt", 4);
  Open(*file);
  Send(*file, "CLIP=OFF");
  SetRecord(*file, "wxyz");
  // A length past the 4-byte record writes the whole record, "wxyz\r\n".
  Do(*file, di::OpAddLength, {9999});
  // ADD(file, length) sets no current record: BYTES answers the file size.
  EXPECT_EQ(Do(*file, di::OpBytes).value, 6);
  // A negative length also writes the whole record.
  Do(*file, di::OpAppendLength, {-5});
  EXPECT_EQ(Do(*file, di::OpBytes).value, 12);
  // Length 2 writes only "wx".
  Do(*file, di::OpAddLength, {2});
  Do(*file, di::OpAddLength, {0});  // cuts at the end: nothing
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "wxyz\r\nwxyz\r\nwx\r\n");
}

TEST_F(TextDriverWriteTest, AShorterPutLeavesTheOldLineEndBehind) {
  WriteFile("a.txt", "aaaa\r\nbbbb\r\ncccc\r\n");
  File file = NewFile("a.txt", 4);
  Open(*file);
  // Pointer 7 is offset 6, the start of "bbbb".
  Do(*file, di::OpGet, {7});
  Add(*file, "");  // moves the current line: PUT must rewrite line 2 again
  Do(*file, di::OpGet, {7});
  SetRecord(*file, "xy");
  // "xy\r\n" fills four of the six bytes; the old "\r\n" at offset 10 stays and reads as an empty
  // line.
  Do(*file, di::OpPut);
  // BYTES of the rewritten line: "xy" plus CR LF is 4.
  EXPECT_EQ(Do(*file, di::OpBytes).value, 4);
  // The last "" is the empty line the ADD appended.
  EXPECT_EQ(ReadAll(*file), (std::vector<std::string>{"aaaa", "xy", "", "cccc", ""}));
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "aaaa\r\nxy\r\n\r\ncccc\r\n\r\n");
}

TEST_F(TextDriverWriteTest, ALongerPutIsRefusedAndWritesNothing) {
  WriteFile("a.txt", "aa\r\nbb\r\ncc\r\n");
  File file = NewFile("a.txt", 4);
  Open(*file);
  Do(*file, di::OpGet, {5});
  SetRecord(*file, "xyz");
  // "xyz\r\n" needs 5 bytes but "bb\r\n" has 4, so PUT is refused with 5; PUT at pointer 1 on "aa"
  // is refused the same way.
  Fails(*file, di::OpPut, 5);
  Fails(*file, di::OpPutPointer, 5, {1});
  SetRecord(*file, "x");
  // "x\r\n" covers "bb\r" and leaves the old LF, which shows in the file as a stray "\n".
  Do(*file, di::OpPutPointer, {5});
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "aa\r\nx\r\n\ncc\r\n");
}

TEST_F(TextDriverWriteTest, PutWithoutALineOfItsOwnIsRefused) {
  WriteFile("a.txt", "aa\r\nbb\r\n");
  File file = NewFile("a.txt", 4);
  Open(*file);
  // GET 1 then GET 0 leaves pointer 0, which names no line.
  Do(*file, di::OpGet, {1});
  Do(*file, di::OpGet, {0});
  SetRecord(*file, "zz");
  Fails(*file, di::OpPut, 33);
  EXPECT_EQ(Do(*file, di::OpPointer).value, 0);
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "aa\r\nbb\r\n");
}

TEST_F(TextDriverWriteTest, CachedAddsThenEmptyKeepOnlyTheLaterLine) {
  WriteFile("a.txt", "old\r\n");
  File file = NewFile("a.txt");
  // Mode 0x22 caches the adds, so EMPTY can still discard "one" and "two" along with "old".
  Open(*file, 0x22);
  Add(*file, "one");
  Add(*file, "two");
  Do(*file, di::OpEmpty);
  EXPECT_EQ(Do(*file, di::OpBytes).value, 5);  // the current record's bytes
  Add(*file, "last");
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "last\r\n");
}

TEST_F(TextDriverWriteTest, AZeroLengthPutCutsAndTheNextAddFollowsWithoutAGap) {
  WriteFile("a.txt", "aaa\r\nbbb\r\nccc\r\n");
  for (std::intptr_t mode : {0x22, 0x42}) {
    WriteFile("a.txt", "aaa\r\nbbb\r\nccc\r\n");
    File file = NewFile("a.txt");
    Open(*file, mode);
    // Pointer 6 is offset 5, the start of "bbb"; length 0 cuts the file there in both modes.
    Do(*file, di::OpPutPointerLength, {6, 0});
    // The ADD lands at offset 5, right after "aaa\r\n", with no gap.
    Add(*file, "new");
    Close(*file);
    EXPECT_EQ(ReadFile("a.txt"), "aaa\r\nnew\r\n") << mode;
  }
}

TEST_F(TextDriverWriteTest, SwitchingQuickScanOffKeepsTheOrder) {
  WriteFile("a.txt", "");
  File file = NewFile("a.txt");
  Open(*file, 0x22);
  Add(*file, "first");
  // Switching off answers the old ON, and the cached "first" still lands before "second".
  EXPECT_EQ(Send(*file, "QUICKSCAN=OFF"), "ON");
  Add(*file, "second");
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "first\r\nsecond\r\n");
}

TEST_F(TextDriverWriteTest, AnAddAfterReadingPastTheBufferAppendsOneLine) {
  std::string content;
  // 200 lines make 1890 bytes: ten of 8 bytes, ninety of 9 and a hundred of 10. Reading them runs
  // past the first buffer load.
  for (int i = 0; i < 200; ++i) content += "line " + std::to_string(i) + "\r\n";
  WriteFile("a.txt", content);
  File file = NewFile("a.txt");
  Open(*file, 0x22);
  EXPECT_EQ(ReadAll(*file).size(), 200u);
  Add(*file, "appended");
  Close(*file);
  // Exactly one "appended" line follows the content, with no buffered bytes written again.
  EXPECT_EQ(ReadFile("a.txt"), content + "appended\r\n");
}

TEST_F(TextDriverWriteTest, AFullDiskSurfaces) {
  os::FailingFileLayer layer;
  os::FileLayer* previous = os::SetCurrentFileLayer(&layer);
  WriteFile("a.txt", "");
  {
    // Cached: the loss shows at CLOSE, which still closes.
    File file = NewFile("a.txt");
    Open(*file, 0x22);
    Add(*file, "lost");
    // From here on, writes and end-setting calls fail with a full disk.
    layer.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
    layer.FailFrom(os::FailingFileLayer::Call::kSetEnd, 1, os::kErrDiskFull);
    // The cached "lost" first meets the disk at CLOSE, which fails with 5 yet still drops the
    // state and the transaction steps.
    Fails(*file, di::OpClose, 5);
    EXPECT_EQ(file->block().State, nullptr);
    EXPECT_EQ(di::TransactionSteps(&file->block()), 0u);
    layer.Clear();
    // This OPEN must succeed after the failed CLOSE, because that CLOSE released the file.
    Open(*file, 0x22);  // the file was let go
    Close(*file);
  }
  {
    // Written through: the ADD fails at once.
    File file = NewFile("a.txt");
    Open(*file, 0x42);
    layer.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
    layer.FailFrom(os::FailingFileLayer::Call::kSetEnd, 1, os::kErrDiskFull);
    SetRecord(*file, "x");
    Fails(*file, di::OpAdd, 5);
    layer.Clear();
    Close(*file);
  }
  {
    // FLUSH, which the rules let through only in STREAM mode (which this
    // driver lacks), reports a lost write-out too.
    File file = NewFile("a.txt");
    Open(*file, 0x22);
    Add(*file, "lost");
    // The StStream bit is forced on so the rules let FLUSH through.
    State(*file).status_bits |= di::StStream;
    layer.FailFrom(os::FailingFileLayer::Call::kWrite, 1, os::kErrDiskFull);
    Fails(*file, di::OpFlush, 5);
    layer.Clear();
    // The bit is set again before the FLUSH is retried.
    State(*file).status_bits |= di::StStream;
    Do(*file, di::OpFlush);
    // The retried FLUSH writes the cached line out.
    EXPECT_EQ(ReadFile("a.txt"), "lost\r\n");
    // EMPTY then clears the file, so it ends up empty.
    Do(*file, di::OpEmpty);
    Close(*file);
  }
  os::SetCurrentFileLayer(previous);
  EXPECT_EQ(ReadFile("a.txt"), "");
}

TEST_F(TextDriverWriteTest, ALineAndItsEndGoToTheFileInOneWrite) {
  // The recording layer keeps each operation on a path, so the writes can be compared byte for
  // byte.
  os::RecordingFileLayer layer;
  os::FileLayer* previous = os::SetCurrentFileLayer(&layer);
  WriteFile("a.txt", "");
  for (const std::string quick : {"OFF", "ON"}) {
    SCOPED_TRACE(quick);
    layer.Clear();
    File file = NewFile("a.txt");
    Open(*file, quick == "OFF" ? 0x42 : 0x22);
    Send(*file, "QUICKSCAN=" + quick);
    Add(*file, "one");
    Add(*file, "two");
    Close(*file);
    std::vector<std::string> writes;
    for (const auto& op : layer.Operations(Path("a.txt"))) {
      if (op.kind == os::RecordingFileLayer::Operation::kWrite) writes.push_back(op.bytes);
    }
    // Shared, written through: one write a line; exclusive and cached: one
    // write for the run.
    const std::vector<std::string> expected = quick == "OFF"
                                                  ? std::vector<std::string>{"one\r\n", "two\r\n"}
                                                  : std::vector<std::string>{"one\r\ntwo\r\n"};
    EXPECT_EQ(writes, expected);
    // Each pass starts from an empty file.
    WriteFile("a.txt", "");
  }
  os::SetCurrentFileLayer(previous);
}

TEST_F(TextDriverWriteTest, AnAppendAfterAnUnendedTailStaysItsOwnLine) {
  struct Case {
    std::string before;
    std::string after;
  };
  // An unended tail gets a CR LF before the new line, so "part" and "x" become lines of their own,
  // and a lone CR gets a CR LF after it. A file ending in LF, or an empty file, gets nothing added
  // first.
  const Case cases[] = {
      {"", "next\r\n"},
      {"first\r\n", "first\r\nnext\r\n"},
      {"first\n", "first\nnext\r\n"},
      {"first\r\npart", "first\r\npart\r\nnext\r\n"},
      {"first\r\npart\r", "first\r\npart\r\r\nnext\r\n"},
      {"x", "x\r\nnext\r\n"},
  };
  // Written-through 0x42 and cached 0x22 must leave the same bytes.
  for (std::intptr_t mode : {0x42, 0x22}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(mode);
      SCOPED_TRACE(c.before);
      WriteFile("a.txt", c.before);
      File file = NewFile("a.txt");
      Open(*file, mode);
      Add(*file, "next");
      // The record written is the line just added, whole.
      Do(*file, di::OpGet, {Do(*file, di::OpPointer).value});
      EXPECT_EQ(Trimmed(*file), "next");
      Close(*file);
      EXPECT_EQ(ReadFile("a.txt"), c.after);
    }
  }
}

TEST_F(TextDriverWriteTest, AWriteThatFailsPartWayLeavesNoGluedLine) {
  os::FailingFileLayer layer;
  os::FileLayer* previous = os::SetCurrentFileLayer(&layer);
  WriteFile("a.txt", "first\r\n");
  File file = NewFile("a.txt");
  Open(*file, 0x42);
  // The first write stops after three bytes with a full disk, so only "tor" reaches the file.
  layer.ShortWriteNth(1, 3, os::kErrDiskFull);
  SetRecord(*file, "torn line");
  Fails(*file, di::OpAdd, 5);
  // The next ADD ends "tor" with a CR LF before writing "next", so the torn bytes stay a line of
  // their own.
  Add(*file, "next");
  Close(*file);
  os::SetCurrentFileLayer(previous);
  EXPECT_EQ(ReadFile("a.txt"), "first\r\ntor\r\nnext\r\n");
}

TEST_F(TextDriverWriteTest, ReadOnlyAccessRefusesWritesInTheDriver) {
  WriteFile("a.txt", "aa\r\n");
  File file = NewFile("a.txt");
  // Mode 0x40 opens read only: each ADD form is refused with 5, and the file is left as it was.
  Open(*file, 0x40);
  SetRecord(*file, "x");
  Fails(*file, di::OpAddLength, 5, {1});
  Fails(*file, di::OpAppendLength, 5, {1});
  Fails(*file, di::OpAdd, 5);
  Close(*file);
  EXPECT_EQ(ReadFile("a.txt"), "aa\r\n");
}

}  // namespace
}  // namespace text::testing

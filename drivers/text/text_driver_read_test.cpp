// Reading lines through the driver: pointers, BYTES, POSITION, EOF, and
// one corpus read alike under every buffer setting.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "drivers/text/driver_fixture.h"
#include "os/failing_file_layer.h"

namespace text::testing {
namespace {

class TextDriverReadTest : public DriverFixture {};

TEST_F(TextDriverReadTest, ThreeLinesGivePointersAndBytes) {
  WriteFile("a.txt", "a\r\nbb\r\nccc\r\n");
  File file = NewFile("a.txt");
  Open(*file);
  Do(*file, di::OpSet);
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "a");
  // POINTER is one more than the line's byte offset: "a" at offset 0 answers 1, and "bb" at offset
  // 3 answers 4.
  EXPECT_EQ(Do(*file, di::OpPointer).value, 1);
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "bb");
  EXPECT_EQ(Do(*file, di::OpPointer).value, 4);
  // BYTES counts the line with its end, so "bb" plus CR LF is 4.
  EXPECT_EQ(Do(*file, di::OpBytes).value, 4);
  Do(*file, di::OpNext);
  EXPECT_EQ(Do(*file, di::OpPointer).value, 8);
  // Reading past the last line fails with 33 and leaves no current record.
  Fails(*file, di::OpNext, 33);
  EXPECT_EQ(Do(*file, di::OpBytes).value, 12);  // no current record: the file's size
}

TEST_F(TextDriverReadTest, LongLineFillsTheRecordAndNextReadsTheFollowingLine) {
  WriteFile("a.txt", "0123456789ABCDE\r\nnext\r\n");
  File file = NewFile("a.txt", 10);
  Open(*file);
  // The ten-byte record takes the first ten characters; the rest of the long line is skipped, not
  // read as a line of its own.
  EXPECT_EQ(ReadAll(*file), (std::vector<std::string>{"0123456789", "next"}));
}

TEST_F(TextDriverReadTest, Utf8CharacterThatDoesNotFitIsLeftOutWhole) {
  WriteFile("a.txt", "123456789\xC3\xA9\r\nnext\r\n");
  File file = NewFile("a.txt", 10);
  Open(*file);
  Do(*file, di::OpSet);
  Do(*file, di::OpNext);
  // Nine bytes plus the two-byte é would need 11, so the é is dropped whole, never split, and a
  // blank pads the record.
  EXPECT_EQ(Record(*file), "123456789 ");
  // BYTES still counts the whole line: 9 + 2 + CR LF is 13.
  EXPECT_EQ(Do(*file, di::OpBytes).value, 13);
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "next");
  // "next" starts at offset 13, so POINTER answers 14.
  EXPECT_EQ(Do(*file, di::OpPointer).value, 14);
}

TEST_F(TextDriverReadTest, LinuxAndCustomLineEnds) {
  WriteFile("lf.txt", "a\nbb\r\nccc");
  File file = NewFile("lf.txt");
  Open(*file);
  // A bare LF ends "a" as CR LF ends "bb", and "ccc", which has no end, is still a line.
  EXPECT_EQ(ReadAll(*file), (std::vector<std::string>{"a", "bb", "ccc"}));
  // Sent to the first file, it answers the CR LF it replaces.
  EXPECT_EQ(Send(*file, "ENDOFRECORD=1,59"), "\r\n");
  WriteFile("semi.txt", "a\nb;c;");
  File semi = NewFile("semi.txt");
  Open(*semi);
  Send(*semi, "ENDOFRECORD=1,59");
  // Under the one-byte end the LF no longer ends a line and stays inside the first record.
  EXPECT_EQ(ReadAll(*semi), (std::vector<std::string>{"a\nb", "c"}));
}

TEST_F(TextDriverReadTest, GetPositionResetAndReget) {
  WriteFile("a.txt", "one\r\ntwo\r\nthree\r\n");
  File file = NewFile("a.txt");
  Open(*file);
  Do(*file, di::OpGet, {6});
  EXPECT_EQ(Trimmed(*file), "two");
  const std::string position = Do(*file, di::OpPosition).text;
  // POSITION is four bytes holding the pointer in host byte order.
  ASSERT_EQ(position.size(), 4u);
  std::uint32_t pointer = 0;
  std::memcpy(&pointer, position.data(), 4);
  EXPECT_EQ(pointer, 6u);

  Do(*file, di::OpGetPointerLength, {11, 2});
  EXPECT_EQ(Trimmed(*file), "three");  // the length does not limit the line
  Do(*file, di::OpReget, {}, {position});
  EXPECT_EQ(Trimmed(*file), "two");
  // RESET only sets the place; the NEXT after it reads the line at the saved position.
  Do(*file, di::OpReset, {}, {position});
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "two");
  Do(*file, di::OpSetPointer, {11});
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "three");

  Do(*file, di::OpGet, {0});
  // GET of 0 is accepted and sets POINTER to 0.
  EXPECT_EQ(Do(*file, di::OpPointer).value, 0);
  // The file is 17 bytes, so pointer 18 lies past its end; both 18 and -1 are refused with 33.
  Fails(*file, di::OpGet, 33, {18});
  Fails(*file, di::OpGet, 33, {-1});
}

TEST_F(TextDriverReadTest, EofLooksAtTheNextLine) {
  WriteFile("a.txt",
            "one\r\n\x1A"
            "rest\r\n");
  File file = NewFile("a.txt");
  Open(*file);
  Do(*file, di::OpSet);
  // EOF is 0 after SET because a line follows.
  EXPECT_EQ(Do(*file, di::OpEof).value, 0);
  Do(*file, di::OpNext);
  EXPECT_EQ(Do(*file, di::OpEof).value, 1);  // a Ctrl-Z
  Fails(*file, di::OpNext, 33);
  Do(*file, di::OpSetPointer, {100});
  EXPECT_EQ(Do(*file, di::OpEof).value, 1);  // past the end
}

TEST_F(TextDriverReadTest, LastLineWithoutLineEndAndCtrlZ) {
  WriteFile("a.txt",
            "ab\x1A"
            "cd\r\nef");
  File file = NewFile("a.txt");
  Open(*file);
  // The Ctrl-Z after "ab" ends that line only, unlike the one at a line's start in the test above,
  // which ends the file. The unended "ef" is read too.
  EXPECT_EQ(ReadAll(*file), (std::vector<std::string>{"ab", "cd", "ef"}));
}

// Records, pointers and BYTES of every line.
struct Reading {
  std::string record;
  std::intptr_t pointer;
  std::intptr_t bytes;
  friend bool operator==(const Reading&, const Reading&) = default;
};

TEST_F(TextDriverReadTest, OneCorpusReadsAlikeUnderEverySetting) {
  std::string corpus;
  // Sixty lines of (i * 37) % 230 bytes: i = 7 gives 29 bytes with a tab at index 2, and i = 11
  // gives 177 with a Ctrl-Z at index 5. Lines with i divisible by 5 and over 3 bytes get a
  // two-byte é, and each i divisible by 4 ends with a bare LF. The 100-byte record cuts the longer
  // lines.
  for (int i = 0; i < 60; ++i) {
    const std::size_t length = static_cast<std::size_t>((i * 37) % 230);
    std::string line(length, static_cast<char>('a' + i % 26));
    if (i % 7 == 0 && length > 4) line[2] = '\t';
    if (i % 11 == 0 && length > 6) line[5] = '\x1A';
    if (i % 5 == 0 && length > 3) line.replace(1, 2, "\xC3\xA9");
    corpus += line + (i % 4 == 0 ? "\n" : "\r\n");
  }
  corpus += "no line end";
  WriteFile("corpus.txt", corpus);

  std::vector<Reading> reference;
  // Each of the six settings must give the same readings as the first, ON with 2 blocks.
  for (const char* quick : {"ON", "OFF"}) {
    for (int blocks : {2, 4, 64}) {
      SCOPED_TRACE(std::string(quick) + " " + std::to_string(blocks));
      File file = NewFile("corpus.txt", 100);
      Open(*file, 0x42);
      Send(*file, std::string("QUICKSCAN=") + quick);
      Send(*file, "FILEBUFFERS=" + std::to_string(blocks));
      // A block is 512 bytes, so 2 blocks answer 1024.
      EXPECT_EQ(Send(*file, "FILEBUFFERS"), std::to_string(blocks * 512));
      std::vector<Reading> readings;
      Do(*file, di::OpSet);
      for (;;) {
        di::ClearError();
        std::intptr_t none = 0;
        // Dispatching directly lets the loop read the error itself; clearing it first keeps an
        // earlier call's code from ending the loop.
        file->block().Dispatch(di::OpNext, &file->block(), &none);
        if (di::ErrorCode() != 0) break;
        readings.push_back(
            {Record(*file), Do(*file, di::OpPointer).value, Do(*file, di::OpBytes).value});
      }
      // The loop must end at the end of the file, not on any other error.
      EXPECT_EQ(di::ErrorCode(), 33);
      if (reference.empty()) {
        reference = readings;
        // The unended tail alone lifts the count past the sixty built lines.
        EXPECT_GT(reference.size(), 60u);
      } else {
        EXPECT_TRUE(readings == reference);
      }
    }
  }
}

TEST_F(TextDriverReadTest, LinesBeyondFourGibibytesAreRefusedNotWrapped) {
  // A sparse file whose last lines straddle the largest 4-byte pointer.
  {
    std::ofstream out(Path("big.txt"), std::ios::binary);
    // The seek puts "ab" at offset 0xFFFF'FFFB, so its POINTER is 0xFFFF'FFFC; "cd" would need
    // 0x1'0000'0000, one past what four bytes hold.
    out.seekp(0xFFFF'FFFBll);
    out << "ab\r\ncd\r\n";
  }
  File file = NewFile("big.txt");
  Open(*file, 0x22);
  Do(*file, di::OpSetPointer, {0xFFFF'FFFCll});
  Do(*file, di::OpNext);
  EXPECT_EQ(Trimmed(*file), "ab");
  EXPECT_EQ(Do(*file, di::OpPointer).value, 0xFFFF'FFFCll);
  // The NEXT to "cd" fails with 5 instead of answering a wrapped pointer.
  Fails(*file, di::OpNext, 5);
  SetRecord(*file, "x");
  Fails(*file, di::OpAdd, 5);
  Close(*file);
  // The refused ADD left the size at 0xFFFF'FFFB + 8 bytes.
  EXPECT_EQ(std::filesystem::file_size(Path("big.txt")), 0x1'0000'0003ull);
}

TEST_F(TextDriverReadTest, QuickScanReadsABufferAtATimeAndRefillingOncePerLine) {
  std::string content;
  // 100 lines make 890 bytes: ten of 8 bytes and ninety of 9.
  for (int i = 0; i < 100; ++i) content += "line " + std::to_string(i) + "\r\n";
  WriteFile("a.txt", content);
  os::FailingFileLayer layer;
  os::FileLayer* previous = os::SetCurrentFileLayer(&layer);
  {
    File file = NewFile("a.txt", 20);
    Open(*file, 0x10);  // QUICKSCAN, 1024 bytes
    const long reads = layer.CallCount(os::FailingFileLayer::Call::kRead);
    EXPECT_EQ(ReadAll(*file).size(), 100u);
    // With QUICKSCAN's 1024-byte buffer, 890 / 1024 + 1 is a single read for the whole file.
    EXPECT_EQ(layer.CallCount(os::FailingFileLayer::Call::kRead) - reads,
              static_cast<long>(content.size() / 1024 + 1));
  }
  {
    File file = NewFile("a.txt", 20);
    Open(*file, 0x42);
    const long reads = layer.CallCount(os::FailingFileLayer::Call::kRead);
    EXPECT_EQ(ReadAll(*file).size(), 100u);
    // Without QUICKSCAN, mode 0x42 refills the buffer once for each of the 100 lines.
    EXPECT_EQ(layer.CallCount(os::FailingFileLayer::Call::kRead) - reads, 100);
  }
  os::SetCurrentFileLayer(previous);
}

}  // namespace
}  // namespace text::testing

/*
 * Checks ScanLine by writing content to a temp file and scanning it line by line through a
 * TextFileBuffer. Each blank-padded record and its consumed byte count are compared against a
 * table. Every table case runs with caching on and off, and every run must end on error 33 once
 * the content is used up. A second test builds 30 lines that mix LF and CR LF endings and checks
 * that buffers of 14 to 100 bytes read the same lines as a 4096-byte buffer. A third shows that an
 * 8-byte buffer, below a 10-byte record plus its end-of-record, fails with 5 before any line is
 * read.
 */
#include "drivers/text/line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/test_temp_folder.h"

namespace text {
namespace {

// ScanAll stores the record as scanned, blanks included. Table rows hold it bare, and Pad fills it
// to the record size before the comparison.
struct Line {
  std::string record;  // without its blank padding
  std::uint64_t consumed;
};

// Scans the file line by line until the scanner answers an error.
std::vector<Line> ScanAll(const std::string& content, std::size_t record_size,
                          const LineFormat& format, bool caching = true,
                          std::size_t buffer_size = 64, int* last_error = nullptr) {
  // Each call writes the content into a new temp folder, so no two runs share a file.
  os::TestTempFolder folder;
  os::WriteWholeFile(folder / "f.txt", content);
  TextFileHandle handle;
  TextFileBuffer buffer(&handle);
  EXPECT_EQ(handle.Open(folder / "f.txt", 0x10), 0);
  EXPECT_EQ(buffer.SetUp(caching, buffer_size), 0);
  std::vector<Line> lines;
  std::uint64_t offset = 0;
  for (;;) {
    // A fresh all-blank record each round: ScanLine writes only the line's bytes, so the blanks
    // left behind are the padding the expectations compare against.
    std::string record(record_size, ' ');
    ScanOutcome outcome =
        ScanLine(buffer, offset, content.size(), record.data(), record_size, format);
    // The first error ends the scan; a clean end of content shows up as 33, so the lines gathered
    // so far are all there were.
    if (outcome.error != 0) {
      if (last_error != nullptr) *last_error = outcome.error;
      break;
    }
    lines.push_back({record, outcome.consumed});
    // consumed includes the end-of-record, so adding it lands on the next line's first byte.
    offset += outcome.consumed;
  }
  return lines;
}

std::string Pad(const std::string& text, std::size_t size) {
  return text + std::string(size - text.size(), ' ');
}

TEST(LineScannerTest, Table) {
  struct Case {
    const char* name;
    std::string content;
    std::size_t record_size;
    std::string end_of_record;
    std::int32_t tab;
    std::vector<Line> lines;
  };
  const std::string crlf = "\r\n";
  // Worked rows: a 15-byte line with record 10 keeps bytes 0 to 9 and consumes 15 + 2 = 17. With
  // tab 8, 'a' sits at column 0 and the tab fills to column 8, giving 'a', seven blanks, 'b'. Nine
  // digits followed by a two-byte UTF-8 character would end at byte 11 of a 10-byte record, so the
  // record stops at 9 bytes and the line still consumes 9 + 2 + 2 + 2 = 15. With record 8,
  // 'abcdef' plus a tab adds two blanks and fills the record, so 'gh' is skipped and 11 bytes are
  // consumed.
  const std::vector<Case> cases = {
      {"three lines", "a\r\nbb\r\nccc\r\n", 10, crlf, 8, {{"a", 3}, {"bb", 4}, {"ccc", 5}}},
      {"long line is cut and skipped",
       "0123456789ABCDE\r\nx\r\n",
       10,
       crlf,
       8,
       {{"0123456789", 17}, {"x", 3}}},
      {"line of exactly the record",
       "0123456789\r\nx\r\n",
       10,
       crlf,
       8,
       {{"0123456789", 12}, {"x", 3}}},
      {"no final line end", "ab\r\ncd", 10, crlf, 8, {{"ab", 4}, {"cd", 2}}},
      {"Ctrl-Z inside a line",
       "ab\x1A"
       "cd\r\nef\r\n",
       10,
       crlf,
       8,
       {{"ab", 3}, {"cd", 4}, {"ef", 4}}},
      {"Ctrl-Z starts a line: end of file",
       "ab\r\n\x1A"
       "cd\r\n",
       10,
       crlf,
       8,
       {{"ab", 4}}},
      {"empty lines", "\r\n\r\nx", 10, crlf, 8, {{"", 2}, {"", 2}, {"x", 1}}},
      {"tab width 8", "a\tb\r\n", 12, crlf, 8, {{"a       b", 5}}},
      {"tab width 0 drops", "a\tb\r\n", 12, crlf, 0, {{"ab", 5}}},
      {"tab kept", "a\tb\r\n", 12, crlf, kTabKeep, {{"a\tb", 5}}},
      {"negative tab width gives blanks", "a\tb\r\n", 12, crlf, -3, {{"a   b", 5}}},
      {"tab blanks stop at the record's end",
       "abcdef\tgh\r\nx",
       8,
       crlf,
       8,
       {{"abcdef  ", 11}, {"x", 1}}},
      {"UTF-8 character at the record's end",
       "123456789\xC3\xA9xy\r\nnext\r\n",
       10,
       crlf,
       8,
       {{"123456789", 15}, {"next", 6}}},
      {"UTF-8 character that fits",
       "12345678\xC3\xA9\r\n",
       10,
       crlf,
       8,
       {{"12345678\xC3\xA9", 12}}},
      {"malformed UTF-8 passes as it stands",
       "123456789\xC3(x\r\n",
       10,
       crlf,
       8,
       {{"123456789\xC3", 14}}},
      {"LF only", "a\nbb\nccc\n", 10, crlf, 8, {{"a", 2}, {"bb", 3}, {"ccc", 4}}},
      {"mixed CR LF and LF",
       "a\r\nbb\nccc\r\nd",
       10,
       crlf,
       8,
       {{"a", 3}, {"bb", 3}, {"ccc", 5}, {"d", 1}}},
      {"bare CR is a byte", "a\rb\r\n", 10, crlf, 8, {{"a\rb", 5}}},
      {"custom sequence matched exactly",
       "a|bb\n|\r\nc|",
       10,
       "|",
       8,
       {{"a", 2}, {"bb\n", 4}, {"\r\nc", 4}}},
      {"two-byte custom sequence", "a;;b;c;;", 10, ";;", 8, {{"a", 3}, {"b;c", 5}}},
  };
  for (const Case& c : cases) {
    // Every case runs cached and refilled, so a buffer that is refilled must give the same lines
    // as one that caches.
    for (bool caching : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (caching ? " cached" : " refilled"));
      LineFormat format;
      format.end_of_record = c.end_of_record;
      format.tab = c.tab;
      int last_error = 0;
      std::vector<Line> lines = ScanAll(c.content, c.record_size, format, caching, 64, &last_error);
      // Both runs must end on 33 once the content is used up, never on another error.
      EXPECT_EQ(last_error, 33);
      ASSERT_EQ(lines.size(), c.lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].record, Pad(c.lines[i].record, c.record_size)) << i;
        EXPECT_EQ(lines[i].consumed, c.lines[i].consumed) << i;
      }
    }
  }
}

// Line lengths i * 7 % 41 run from 0 to 40, mostly longer than the 12-byte record, so cut lines
// must be skipped across buffer refills; every third line ends in a bare LF.
TEST(LineScannerTest, LongLinesAcrossSmallBuffersReadAlike) {
  std::string content;
  for (int i = 0; i < 30; ++i) {
    content += std::string(static_cast<std::size_t>(i * 7 % 41), static_cast<char>('a' + i % 26));
    content += (i % 3 == 0) ? "\n" : "\r\n";
  }
  LineFormat format;
  // A 4096-byte buffer holds the whole content, so this reference run needs no refill.
  const std::vector<Line> reference = ScanAll(content, 12, format, true, 4096);
  ASSERT_EQ(reference.size(), 30u);
  // 14 is the least size allowed here: a 12-byte record plus the 2-byte CR LF.
  for (std::size_t size : {14, 15, 32, 100}) {
    for (bool caching : {true, false}) {
      std::vector<Line> lines = ScanAll(content, 12, format, caching, size);
      ASSERT_EQ(lines.size(), reference.size()) << size;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].record, reference[i].record) << size << " " << i;
        EXPECT_EQ(lines[i].consumed, reference[i].consumed) << size << " " << i;
      }
    }
  }
}

TEST(LineScannerTest, BufferSmallerThanTheWindowFailsWithFive) {
  LineFormat format;
  int last_error = 0;
  // An 8-byte buffer is below 10 + 2, so the very first scan fails with 5 and no line comes back.
  EXPECT_TRUE(ScanAll("abc\r\n", 10, format, true, 8, &last_error).empty());
  EXPECT_EQ(last_error, 5);
}

}  // namespace
}  // namespace text

/*
 * Checks LineReader against files written into a temporary folder. A table of contents gives the
 * lines and the per-line byte counts expected. Failed opens are checked, and a read error is
 * injected through a failing file layer set as the current one.
 */
#include "app/import/line_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "os/failing_file_layer.h"
#include "os/test_temp_folder.h"

namespace sitlog {
namespace {

struct Case {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
  std::vector<std::int64_t> bytes;
};

// The file is written in binary so that CR, LF, Ctrl-Z and high bytes reach the file exactly as
// given.
std::string Write(const os::TestTempFolder& folder, const std::string& content) {
  const std::string path = folder / "in.txt";
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(LineReaderTest, WholeLines) {
  // 300 KB is more than the reader's 64 KB buffer, so this one line spans several fills.
  const std::string long_line(300 * 1024, 'x');
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"LF", "a\nbc\n", {"a", "bc"}, {2, 3}},
      {"CR LF", "a\r\nbc\r\n", {"a", "bc"}, {3, 4}},
      {"mixed, last line without an end", "a\r\nb\nc", {"a", "b", "c"}, {3, 2, 1}},
      {"a bare CR stays", "a\rb\n", {"a\rb"}, {4}},
      {"empty lines", "\n\r\n\n", {"", "", ""}, {1, 2, 1}},
      {"tabs to multiples of 8", "a\tb\t\tc\n", {"a       b               c"}, {7}},
      {"Ctrl-Z ends the file",
       "a\nb\x1A"
       "c\nd\n",
       {"a", "b"},
       {2, 1}},
      {"Ctrl-Z at a line's start",
       "a\n\x1A"
       "b\n",
       {"a"},
       {2}},
      {"a 300 KB line is not cut", long_line + "\n", {long_line}, {300 * 1024 + 1}},
      {"Windows-1252 line", "caf\xE9\r\n\xC3\xA9\r\n", {"caf\xC3\xA9", "\xC3\xA9"}, {6, 4}},
  };
  // Each case gets a fresh folder and reader, so no case sees another's file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::TestTempFolder folder;
    LineReader reader;
    ASSERT_EQ(reader.Open(Write(folder, c.content)), 0);
    EXPECT_EQ(reader.size(), static_cast<std::int64_t>(c.content.size()));
    std::vector<std::string> lines;
    std::vector<std::int64_t> bytes;
    std::string line;
    std::int64_t n = 0;
    LineReader::Read r;
    while ((r = reader.Next(&line, &n)) == LineReader::Read::kLine) {
      lines.push_back(line);
      bytes.push_back(n);
    }
    EXPECT_EQ(r, LineReader::Read::kEnd);
    // Once the end has been reached, a further call stays at kEnd.
    EXPECT_EQ(reader.Next(&line, &n), LineReader::Read::kEnd);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(LineReaderTest, OpenFailuresAndReadErrors) {
  os::TestTempFolder folder;
  LineReader reader;
  // A missing file gives error 2, and the read-only open does not create it.
  EXPECT_EQ(reader.Open(folder / "missing.txt"), 2);
  EXPECT_FALSE(os::CurrentFileLayer()->Exists(folder / "missing.txt"));
  // A folder cannot be opened as a file.
  EXPECT_NE(reader.Open(folder.path()), 0);

  // The first line is 200 KB, so reading it needs a second read at the 64 KB mark. Failing that
  // second read with 23 gives kError before any line is returned.
  const std::string path = Write(folder, std::string(200 * 1024, 'a') + "\nb\n");
  os::FailingFileLayer failing(os::CurrentFileLayer());
  os::FileLayer* previous = os::SetCurrentFileLayer(&failing);
  ASSERT_EQ(reader.Open(path), 0);
  failing.FailNth(os::FailingFileLayer::Call::kRead, 2, 23);
  std::string line;
  std::int64_t n = 0;
  EXPECT_EQ(reader.Next(&line, &n), LineReader::Read::kError);
  EXPECT_EQ(reader.error(), 23);
  // The saved layer is restored so that later tests use the real one.
  os::SetCurrentFileLayer(previous);
}

}  // namespace
}  // namespace sitlog

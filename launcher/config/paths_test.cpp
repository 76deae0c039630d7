/*
 * Unit tests for the path helpers and the string helpers, covering mixed separators, wildcards,
 * names without a separator and over-long paths.
 */
#include "launcher/config/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/config/strings.h"

namespace pegrl32 {
namespace {

TEST(Paths, AppendSlash) {
  EXPECT_EQ(appendSlash("/tmp/"), "/tmp/");
  EXPECT_EQ(appendSlash("/tmp"), "/tmp/");
  EXPECT_EQ(appendSlash("a\\"), "a\\");
  EXPECT_EQ(appendSlash(""), "/");
  // driveOf ignores its argument, so even a path with a drive-like prefix gives "".
  EXPECT_EQ(driveOf("c:/x"), "");
}

TEST(Paths, FileExists) {
  // The temporary folder is removed with its file when the test ends.
  QTemporaryDir dir;
  const QString file = dir.filePath("a.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(fileExists(file));
  // The path exists but is a folder, so the answer is false; the wildcard cases below are rejected
  // before any disk lookup.
  EXPECT_FALSE(fileExists(dir.path()));             // a folder
  EXPECT_FALSE(fileExists(dir.filePath("*.txt")));  // a wildcard
  EXPECT_FALSE(fileExists(dir.filePath("a.tx?")));
  EXPECT_FALSE(fileExists(dir.filePath("b.txt")));
  EXPECT_FALSE(fileExists(""));
}

TEST(Paths, DirectoryAndFileName) {
  EXPECT_EQ(directoryOf("/tools/archive.tar.gz"), "/tools/");
  EXPECT_EQ(directoryOf("tools\\a.txt"), "tools\\");
  // "readme.txt" has no separator, so the current folder stands in as its directory.
  EXPECT_EQ(directoryOf("readme.txt"), QDir::currentPath() + "/");
  EXPECT_EQ(fileNameOf("/tools/archive.tar.gz", true), "archive");
  EXPECT_EQ(fileNameOf("/tools/archive.tar.gz", false), "archive.tar.gz");
  EXPECT_EQ(fileNameOf("a\\b.txt", false), "b.txt");
  EXPECT_EQ(fileNameOf("plain", true), "plain");
}

TEST(Paths, AbbreviatePath) {
  // A path of at most maxLen characters comes back unchanged; the next cases shorten a
  // 29-character and a 40-character path.
  EXPECT_EQ(abbreviatePath("/a/b", 10), "/a/b");
  // The tail starts at the first separator in the last maxLen - 6 characters.
  EXPECT_EQ(abbreviatePath("/home/user/documents/file.txt", 16), "/ho.../file.txt");
  // No separator in the tail: nothing after the dots.
  EXPECT_EQ(abbreviatePath("/verylongfoldername/abcdefghijklmnop.txt", 16), "/ve...");
}

TEST(Strings, SplitString) {
  const QStringList parts = splitString("a,,b", ",", 10);
  // minUpper 10 pads the three split parts ("a", "", "b") with empty strings up to 11 elements.
  ASSERT_EQ(parts.size(), 11);
  EXPECT_EQ(parts[0], "a");
  EXPECT_EQ(parts[1], "");
  EXPECT_EQ(parts[2], "b");
  for (int i = 3; i <= 10; ++i) EXPECT_EQ(parts[i], "");
  EXPECT_EQ(splitString("a,b,c", ",", 0), QStringList({"a", "b", "c"}));
  // An empty delimiter keeps the text whole; minUpper 2 adds two empty parts and -1 adds none.
  EXPECT_EQ(splitString("a,b", "", 2), QStringList({"a,b", "", ""}));
  EXPECT_EQ(splitString("a,b", "", -1), QStringList({"a,b"}));
  EXPECT_EQ(splitString("", ",", 0), QStringList({""}));
}

TEST(Strings, RemoveAll) {
  EXPECT_EQ(removeAll("a&b&&c", "&"), "abc");
  EXPECT_EQ(removeAll("abc", ""), "abc");
  // Removal is case-sensitive: in "aAa" only the lower-case letters go.
  EXPECT_EQ(removeAll("aAa", "a"), "A");
}

}  // namespace
}  // namespace pegrl32

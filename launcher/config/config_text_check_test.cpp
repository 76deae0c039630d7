/*
 * Tests textProblem on byte strings, checking which byte it names, and configTextProblem on a
 * missing file, a folder and a file holding a NUL.
 */
#include "launcher/config/config_text_check.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace pegrl32 {
namespace {

TEST(ConfigTextCheck, TextIsUtf8WithoutNulBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    // The byte number, from 1, that the message must name.
    int badByte;  // 0 for text
  } cases[] = {
      {"empty", "", 0},
      {"ascii", "[Options]\nLocation=3\n", 0},
      {"byte-order mark", "\xEF\xBB\xBF[Options]\n", 0},
      {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 0},
      {"NUL", std::string("ab\0c", 4), 3},
      {"lone continuation", "ab\x80", 3},
      {"Latin-1 letter", "caf\xE9\n", 4},
      {"overlong", "\xC0\x80", 1},
      {"overlong three", "x\xE0\x80\x80", 2},
      {"surrogate", "\xED\xA0\x80", 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1},
      {"cut at the end", "ab\xE2\x82", 3},
      {"F5 lead", "\xF5\x80\x80\x80", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QString> problem = textProblem(c.bytes);
    // Worked example: for "lone continuation" the valid prefix is "ab" (2 bytes), so byte 3 is
    // named. For "NUL" the prefix before the NUL is fully valid, so the NUL, also byte 3, is named
    // instead.
    if (c.badByte == 0) {
      EXPECT_FALSE(problem.has_value()) << problem->toStdString();
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_TRUE(problem->contains(QStringLiteral("byte %1").arg(c.badByte)))
          << problem->toStdString();
    }
  }
}

TEST(ConfigTextCheck, AMissingFileIsNoProblemAndAFolderIs) {
  QTemporaryDir dir;
  EXPECT_FALSE(configTextProblem(dir.filePath("none.ini")).has_value());
  // A folder exists, so it is not taken for a missing file, and it yields a reason.
  EXPECT_TRUE(configTextProblem(dir.path()).has_value());
  QFile f(dir.filePath("bin.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 11 bytes: the ten of "[Options]\n" and then a NUL.
  f.write(QByteArray("[Options]\n\0", 11));
  f.close();
  const std::optional<QString> problem = configTextProblem(f.fileName());
  ASSERT_TRUE(problem.has_value());
  EXPECT_TRUE(problem->contains("NUL")) << problem->toStdString();
}

}  // namespace
}  // namespace pegrl32

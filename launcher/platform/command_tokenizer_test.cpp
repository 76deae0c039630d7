/*
 * Tests the splitting rules case by case, the round trip of quoteArgument and joinCommandText over
 * awkward arguments, and splitProgramText against a real file whose folder name holds a blank.
 */
#include "launcher/platform/command_tokenizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/config/paths.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// Each case traces one rule: blank runs, quoted runs touching unquoted text, an empty quoted
// argument, backslashes left literal, and odd and even backslash runs before a quote.
TEST(CommandTokenizer, SplitRules) {
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"  a   b\tc ", {"a", "b", "c"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(x"a b"y)", {"xa by"}},
      {R"("" a)", {"", "a"}},
      {R"(C:\Temp\ a\b)", {R"(C:\Temp\)", R"(a\b)"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitCommandText(QString::fromUtf8(c.text)), c.expected);
  }
}

TEST(CommandTokenizer, QuoteIsTheExactInverse) {
  // The list covers empty and blank-only strings, bare quotes, trailing backslashes that must not
  // escape the closing quote, tabs, and non-ASCII text.
  const QStringList arguments{
      QStringLiteral("plain"),       QStringLiteral("two words"),  QString(),
      QStringLiteral(" "),           QStringLiteral("say \"hi\""), QStringLiteral("\""),
      QStringLiteral("back\\slash"), QStringLiteral("trailing\\"), QStringLiteral("both \\"),
      QStringLiteral("\\\"x\\\\\""), QStringLiteral("Grüße €"),    QStringLiteral("-o"),
      QStringLiteral("--flag=a b"),  QStringLiteral("/?"),         QStringLiteral("tab\there"),
  };
  for (const QString& a : arguments) {
    SCOPED_TRACE(a.toStdString());
    EXPECT_EQ(splitCommandText(quoteArgument(a)), QStringList{a});
  }
  // Joining all of them at once also checks that quoted arguments placed side by side stay apart.
  EXPECT_EQ(splitCommandText(joinCommandText(arguments)), arguments);
}

TEST(CommandTokenizer, ProgramWithBlanksWithoutQuotes) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("My Tools")));
  const QString run = dir.filePath(QStringLiteral("My Tools/run"));
  {
    QFile f(run);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // isFile consults the real file system, so only the created run file counts as a program.
  auto isFile = [](const QString& p) { return fileExists(p); };
  // The unquoted path with a blank is found as the longest existing prefix; the rest still follows
  // the quote rules, so "a b" stays one argument.
  EXPECT_EQ(splitProgramText(run + QStringLiteral(" -x \"a b\""), isFile),
            (QStringList{run, QStringLiteral("-x"), QStringLiteral("a b")}));
  // Here the whole text is itself a file and is returned unsplit.
  EXPECT_EQ(splitProgramText(run, isFile), QStringList{run});
  // Quoted, the usual rules apply.
  EXPECT_EQ(splitProgramText(quoteArgument(run) + QStringLiteral(" y"), isFile),
            (QStringList{run, QStringLiteral("y")}));
  // No such file: the plain split.
  EXPECT_EQ(splitProgramText(QStringLiteral("/nonexistent/My Tools/run -x"), isFile),
            (QStringList{QStringLiteral("/nonexistent/My"), QStringLiteral("Tools/run"),
                         QStringLiteral("-x")}));
}

}  // namespace
}  // namespace pegrl32

/*
 * Tests key-file parsing, Exec splitting and field-code expansion, and the locale suffix order,
 * each through small literal inputs and their expected results.
 */
#include "launcher/platform/desktop_entry.h"

#include <gtest/gtest.h>

#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

TEST(KeyFile, GroupsEscapesAndLists) {
  // The input exercises blanks around =, a repeated key, every known escape plus the unknown \q,
  // and a list with an escaped ; and empty items.
  const KeyFile f = KeyFile::parse(
      "# comment\n"
      "[Desktop Entry]\n"
      "Name = Two\\sWords\n"
      "Name = ignored second\n"
      "Comment=a\\nb\\tc\\\\d\\qe\n"
      "MimeType=text/plain;text/x-a\\;b;;\n"
      "[Other]\n"
      "Name=x\n");
  EXPECT_EQ(f.value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("Two Words"));
  EXPECT_EQ(f.value(QStringLiteral("Desktop Entry"), QStringLiteral("Comment")),
            QStringLiteral("a\nb\tc\\d\\qe"));
  // text/x-a\;b stays one item containing a literal ;, and the ;; and the trailing ; add nothing.
  EXPECT_EQ(f.list(QStringLiteral("Desktop Entry"), QStringLiteral("MimeType")),
            (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/x-a;b")}));
  EXPECT_EQ(f.value(QStringLiteral("Other"), QStringLiteral("Name")), QStringLiteral("x"));
  EXPECT_FALSE(f.value(QStringLiteral("Missing"), QStringLiteral("Name")).has_value());
}

TEST(DesktopExec, SplitAndExpand) {
  struct Case {
    const char* exec;
    const char* target;
    QStringList expected;
  } cases[] = {
      {"editor %f", "/tmp/a b/notes.txt", {"editor", "/tmp/a b/notes.txt"}},
      {"editor %F --x", "/t/x y", {"editor", "/t/x y", "--x"}},
      {"browser %u", "https://e.org/?q=a b", {"browser", "https://e.org/?q=a b"}},
      {"app %U", "u", {"app", "u"}},
      {"app --zoom=100%% %f", "f", {"app", "--zoom=100%", "f"}},
      {"app %i %c %k %f", "f", {"app", "f"}},
      {"app --file=%f", "a b", {"app", "--file=a b"}},
      {"app", "/x y", {"app", "/x y"}},  // no file code: the target goes last
      {R"("/opt/my app/bin" "a \"q\" \$HOME \\ \`" %f)",
       "f",
       {"/opt/my app/bin", R"(a "q" $HOME \ `)", "f"}},
  };
  // ASSERT_TRUE returns from the test, so a failed split ends it before the later cases run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    const std::optional<QStringList> split = splitExec(QString::fromUtf8(c.exec));
    ASSERT_TRUE(split.has_value());
    // A target containing blanks stays one argument, even inside --file=%f, because expansion
    // happens after splitting.
    EXPECT_EQ(expandExec(*split, QString::fromUtf8(c.target)), c.expected);
  }
  // An unterminated quote and a blank-only line both give nullopt.
  EXPECT_FALSE(splitExec(QStringLiteral("app \"open")).has_value());
  EXPECT_FALSE(splitExec(QStringLiteral("   ")).has_value());
  // extra entries follow the expanded line, each one argument even when it holds a blank.
  EXPECT_EQ(expandExec({QStringLiteral("app"), QStringLiteral("%f")}, QStringLiteral("d"),
                       {QStringLiteral("x y")}),
            (QStringList{QStringLiteral("app"), QStringLiteral("d"), QStringLiteral("x y")}));
}

TEST(DesktopEntryLocale, KeySuffixesInTheSpecificationsOrder) {
  // A full name gives all four forms, and the encoding never appears in any of them.
  EXPECT_EQ(localeKeySuffixes(QStringLiteral("sr_RS.UTF-8@latin")),
            (QStringList{"sr_RS@latin", "sr_RS", "sr@latin", "sr"}));
  EXPECT_EQ(localeKeySuffixes(QStringLiteral("de_DE.UTF-8")), (QStringList{"de_DE", "de"}));
  EXPECT_EQ(localeKeySuffixes(QStringLiteral("fr")), (QStringList{"fr"}));
  // An empty locale name gives no suffixes.
  EXPECT_EQ(localeKeySuffixes(QString()), QStringList());
}

}  // namespace
}  // namespace pegrl32

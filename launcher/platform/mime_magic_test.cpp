#include "launcher/platform/mime_magic.h"

#include <gtest/gtest.h>

#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// One rule line: indent, offset, value, optional mask, word size, range.
QByteArray rule(const char* indent, int offset, const QByteArray& value,
                const QByteArray& mask = {}, const char* tail = "") {
  QByteArray line = QByteArray(indent) + '>' + QByteArray::number(offset) + '=';
  line += static_cast<char>(value.size() >> 8);
  line += static_cast<char>(value.size() & 0xFF);
  line += value;
  if (!mask.isEmpty()) line += '&' + mask;
  return line + tail + '\n';
}

QByteArray rulesFile(const QByteArray& body) { return QByteArray("MIME-Magic\0\n", 12) + body; }

TEST(MimeMagic, RulesMatchAsTheDatabaseWritesThem) {
  MimeMagic magic;
  magic.addRules(rulesFile("[30:x/low]\n" + rule("", 0, "AB") +
                           // Priority orders the sections, whatever their place in the file.
                           "[60:x/nested]\n" + rule("", 0, "AB") + rule("1", 4, "C") +
                           rule("1", 4, "D") + "[50:x/masked]\n" + rule("", 1, "\x30", "\xF0") +
                           "[50:x/ranged]\n" + rule("", 2, "ZZ", {}, "+5") +
                           // A 16-bit value in this machine's order, as the database stores it.
                           "[50:x/word]\n" + rule("", 0, QByteArray("\x12\x34", 2), {}, "~2")));
  struct Case {
    QByteArray head;
    const char* type;
  } cases[] = {
      {"ABxxC", "x/nested"},
      {"ABxxD", "x/nested"},
      {"ABxxE", "x/low"},
      {"AB", "x/low"},
      {"x\x3F", "x/masked"},
      {"x\x4F", ""},
      {"....ZZ..", "x/ranged"},
      {"......ZZ", "x/ranged"},
      {".......ZZ", ""},
      {QByteArray("\x34\x12", 2), "x/word"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(magic.typeOf(c.head), QString::fromUtf8(c.type)) << c.head.toHex().constData();
  EXPECT_EQ(magic.bytesNeeded(), 8);
}

// The rules file is data from the disk: cut, wrong or outsized parts stop
// the read with what came before kept, and never read past the end.
TEST(MimeMagic, MalformedRulesKeepWhatCameBefore) {
  const QByteArray good = "[50:x/good]\n" + rule("", 0, "OK");
  struct Case {
    const char* what;
    QByteArray file;
    const char* type;  // of "OK..."
  } cases[] = {
      {"no header", good, ""},
      {"value cut", rulesFile(good + "[40:x/cut]\n>0=\0\x09short"), "x/good"},
      {"mask cut", rulesFile(good + "[40:x/cut]\n" + ">0=" + QByteArray("\0\2OK&\xFF", 6)),
       "x/good"},
      {"no line end", rulesFile(good + "[40:x/cut]\n" + ">0=" + QByteArray("\0\2OK", 4)), "x/good"},
      {"bad section head", rulesFile(good + "[x/bad]\n" + rule("", 0, "OK")), "x/good"},
      {"offset far past any file", rulesFile("[90:x/far]\n" + rule("", 2000000000, "OK") + good),
       "x/good"},
      {"huge range", rulesFile(rule("", 0, "Q", {}, "+999999999999").prepend("[90:x/q]\n") + good),
       "x/good"},
  };
  for (const Case& c : cases) {
    MimeMagic magic;
    magic.addRules(c.file);
    EXPECT_EQ(magic.typeOf("OK......"), QString::fromUtf8(c.type)) << c.what;
    EXPECT_LE(magic.bytesNeeded(), 256 * 1024) << c.what;
  }
}

}  // namespace
}  // namespace pegrl32

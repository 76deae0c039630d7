#include "launcher/config/text_fold.h"

#include <string>

#include "os/chartable.h"

namespace pegrl32 {

QString foldedText(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromUtf8(
      os::Upper(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

namespace {

// One character folded as foldedText folds it: ASCII letters and the
// Latin-1 letters U+00E0 .. U+00FE but the division sign.
char16_t foldedChar(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  return c;
}

}  // namespace

// Character by character: names are compared often (every entry's command
// against the built-in commands), so no folded copies are made.
bool sameText(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;  // folding keeps lengths
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (foldedChar(a[i].unicode()) != foldedChar(b[i].unicode())) return false;
  }
  return true;
}

bool startsWithText(QStringView text, QStringView prefix) {
  if (prefix.size() > text.size()) return false;
  return sameText(text.first(prefix.size()), prefix);
}

}  // namespace pegrl32

#include "launcher/config/text_fold.h"

#include <string>

#include "os/chartable.h"

namespace pegrl32 {

QString foldedText(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromUtf8(os::Upper(std::string_view(utf8.constData(),
                                                      static_cast<std::size_t>(utf8.size()))));
}

bool sameText(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;  // folding keeps lengths
  return foldedText(a) == foldedText(b);
}

bool startsWithText(QStringView text, QStringView prefix) {
  if (prefix.size() > text.size()) return false;
  return sameText(text.first(prefix.size()), prefix);
}

}  // namespace pegrl32

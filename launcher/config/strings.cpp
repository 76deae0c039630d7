/*
 * Splitting with padding, and case-sensitive removal, built on Qt's own split and remove.
 */
#include "launcher/config/strings.h"

#include <algorithm>

namespace pegrl32 {

QStringList splitString(const QString& text, const QString& delimiter, int minUpper) {
  QStringList parts;
  if (delimiter.isEmpty()) {
    parts.append(text);
  } else {
    parts = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
  }
  // A negative minUpper counts as 0. For example "a,,b" with minUpper 10 splits into 3 parts and
  // is then padded to 11.
  const qsizetype wanted = std::max<qsizetype>(parts.size(), std::max(minUpper, 0) + 1);
  while (parts.size() < wanted) parts.append(QString());
  return parts;
}

QString removeAll(const QString& text, const QString& pattern) {
  if (pattern.isEmpty()) return text;
  QString result = text;
  result.remove(pattern, Qt::CaseSensitive);
  return result;
}

}  // namespace pegrl32

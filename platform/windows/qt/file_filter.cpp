/*
 * Turns "Name|patterns|Name|patterns" filter text into Qt file dialog entries and tests a file
 * name against one entry. Both go through PatternsOf, so an entry and its match use the same split
 * of patterns.
 */
#include "platform/windows/qt/file_filter.h"

#include <QRegularExpression>

namespace windows::qt {
namespace {

QStringList PatternsOf(const QString& text) {
  QStringList out;
  // Runs of semicolons and blanks separate patterns, and empty pieces are dropped: "*.htm; *.html"
  // gives "*.htm" and "*.html".
  for (QString p : text.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    out << p;
  }
  return out;
}

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts =
      QString::fromUtf8(filter.data(), static_cast<int>(filter.size())).split(QLatin1Char('|'));
  QStringList out;
  // Text is read in name and pattern pairs; a trailing name without patterns is ignored, a pair
  // whose patterns are all blank is skipped, and a blank name is replaced by its patterns.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = PatternsOf(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    const QString name = parts[i].trimmed().isEmpty() ? patterns.join(' ') : parts[i].trimmed();
    out << name + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
  }
  if (out.isEmpty()) out << QStringLiteral("All Files (*)");
  return out;
}

bool MatchesNameFilter(const QString& entry, const QString& name) {
  // The last parentheses are used, so a name holding its own brackets still yields the patterns;
  // an entry without them is taken whole as patterns.
  const int open = entry.lastIndexOf(QLatin1Char('('));
  const int close = entry.lastIndexOf(QLatin1Char(')'));
  const QString inside = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
  for (const QString& p : PatternsOf(inside)) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                QRegularExpression::CaseInsensitiveOption);
    if (re.match(name).hasMatch()) return true;
  }
  return false;
}

}  // namespace windows::qt

#pragma once
// Splitting and removing text; comparisons are exact.

#include <QString>
#include <QStringList>

namespace pegrl32 {

// Splits text at each delimiter into parts 0 .. n, n being the number of
// delimiters or minUpper, whichever is larger (surplus parts are empty).
// An empty delimiter gives part 0 = text and n = max(minUpper, 0). The
// result always has n + 1 elements.
QStringList splitString(const QString& text, const QString& delimiter, int minUpper);

// text with every occurrence of pattern removed; an empty pattern leaves it.
QString removeAll(const QString& text, const QString& pattern);

}  // namespace pegrl32

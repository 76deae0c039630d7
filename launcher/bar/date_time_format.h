#pragma once
// Date-time format strings as the special icons and tips use them.
//
// Tokens, in any case: d dd ddd dddd (day, two digits, short and long day
// name), m mm mmm mmmm (month likewise), yy yyyy, h hh (hour), n nn
// (minute), s ss (second), and AM/PM, am/pm, A/P, a/p, which also make the
// hours run 1..12. "m" or "mm" right after an hour token, or right before a
// seconds token, means minutes, so "HH:MM" gives the time and "DD/MM" the
// date. A backslash makes the next character a literal, double quotes
// enclose literal text; every other character is copied as it is.
//
// Named formats: "Medium Date" is dd-mmm-yy, "Short Time" hh:nn and
// "Medium Time" hh:nn AM/PM. Month and day names are English.

#include <QDateTime>
#include <QString>

namespace pegrl32 {

QString formatDateTime(const QDateTime& when, const QString& format);

}  // namespace pegrl32

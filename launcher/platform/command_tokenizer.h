#pragma once
// Splits command text into a program and its arguments, and quotes an
// argument so that the split gives it back. No shell is involved: the text
// is never expanded, globbed or run through /bin/sh.
//
// The rules of splitCommandText:
// - Blanks (spaces and tabs) outside double quotes separate arguments; runs
//   of blanks count as one, and blanks at either end are ignored.
// - A double quote begins or ends a quoted run, inside which blanks belong
//   to the argument. Quoted and unquoted pieces that touch form one
//   argument ("a"b is ab); "" is an empty argument.
// - A backslash is an ordinary character unless a run of backslashes ends
//   in a double quote: then 2n backslashes give n backslashes and the quote
//   begins or ends a quoted run, and 2n+1 backslashes give n backslashes
//   and a literal quote. So C:\Temp\ and a\b stand as written.
//
// quoteArgument(a) is the exact inverse: splitCommandText(quoteArgument(a))
// is {a} for every a, also for "", blanks, quotes and backslashes.

#include <QString>
#include <QStringList>
#include <functional>

namespace pegrl32 {

QStringList splitCommandText(const QString& text);

QString quoteArgument(const QString& argument);
// The arguments quoted and joined by one blank.
QString joinCommandText(const QStringList& arguments);

// Splits the text of a program with its arguments. A text that names an
// existing file (isFile) is that program, whatever it holds. An unquoted
// text with blanks takes the longest blank-joined prefix of its unquoted
// words that names an existing file as the program, so a path with blanks
// written without quotes still starts; the rest is split by the rules
// above. Otherwise the split as above.
QStringList splitProgramText(const QString& text,
                             const std::function<bool(const QString&)>& isFile);

}  // namespace pegrl32

/*
 * Formats a date and time from a pattern such as "dd-mmm-yy hh:nn AM/PM". Named formats expand
 * first. tokenize splits the pattern into literals and field runs, and formatDateTime writes each
 * token using the C locale. An "m" or "mm" after an hour or before seconds becomes minutes. Any
 * AM/PM or A/P token switches every hour in the pattern to the 12-hour clock.
 */
#include "launcher/bar/date_time_format.h"

#include <QLocale>
#include <vector>

#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

enum class Kind { Literal, Day, Month, Year, Hour, Minute, Second, AmPm };

struct Token {
  Kind kind;
  int width = 0;  // letters in the token
  QString text;   // Literal: the text; AmPm: the token as written
};

// The run of c (either case) starting at i, at most max long.
int runOf(const QString& f, int i, QChar c, int max) {
  // Compares lower-cased letters with c, so callers pass c in lower case. max caps the run, so
  // "hhh" gives an hour of width 2, then a second hour of width 1.
  int n = 0;
  while (i + n < f.size() && n < max && f[i + n].toLower() == c) ++n;
  return n;
}

std::vector<Token> tokenize(const QString& f) {
  std::vector<Token> out;
  auto literal = [&out](const QString& text) {
    if (!out.empty() && out.back().kind == Kind::Literal)
      out.back().text += text;
    else
      out.push_back({Kind::Literal, 0, text});
  };
  for (int i = 0; i < f.size();) {
    const QChar c = f[i];
    const QChar lower = c.toLower();
    // The next character is taken literally; a trailing backslash adds nothing and ends the loop.
    if (c == u'\\') {
      if (i + 1 < f.size()) literal(f.mid(i + 1, 1));
      i += 2;
      continue;
    }
    if (c == u'"') {
      // An unclosed quote takes the rest of the pattern as literal text.
      const int end = f.indexOf(u'"', i + 1);
      const int stop = end < 0 ? f.size() : end;
      literal(f.mid(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    // Tested before the letter runs, so the "M" of AM/PM is never taken for a month.
    if (startsWithText(QStringView(f).mid(i), u"AM/PM")) {
      out.push_back({Kind::AmPm, 5, f.mid(i, 5)});
      i += 5;
      continue;
    }
    if (startsWithText(QStringView(f).mid(i), u"A/P")) {
      out.push_back({Kind::AmPm, 3, f.mid(i, 3)});
      i += 3;
      continue;
    }
    int n = 0;
    Kind kind = Kind::Literal;
    if (lower == u'd') {
      n = runOf(f, i, u'd', 4);
      kind = Kind::Day;
    } else if (lower == u'm') {
      n = runOf(f, i, u'm', 4);
      kind = Kind::Month;
    } else if (lower == u'h') {
      n = runOf(f, i, u'h', 2);
      kind = Kind::Hour;
    } else if (lower == u'n') {
      n = runOf(f, i, u'n', 2);
      kind = Kind::Minute;
    } else if (lower == u's') {
      n = runOf(f, i, u's', 2);
      kind = Kind::Second;
    } else if (lower == u'y') {
      n = runOf(f, i, u'y', 4);
      // Runs of 1 or 3 are not years: only the first "y" is taken literally and scanning resumes,
      // so "yyy" gives "y" and then a two-digit year.
      if (n == 4 || n == 2)
        kind = Kind::Year;
      else
        n = 0;
    }
    if (n == 0) {
      literal(QString(c));
      ++i;
      continue;
    }
    out.push_back({kind, n, {}});
    i += n;
  }
  // "m" or "mm" beside an hour or a seconds token is minutes.
  auto neighbour = [&out](std::size_t i, int step) -> const Token* {
    // Walks in the direction of step past literals to the nearest field token, or null at either
    // end.
    for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
         j >= 0 && j < static_cast<std::ptrdiff_t>(out.size()); j += step) {
      if (out[j].kind != Kind::Literal) return &out[j];
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < out.size(); ++i) {
    // "mmm" and "mmmm" are always month names.
    if (out[i].kind != Kind::Month || out[i].width > 2) continue;
    const Token* before = neighbour(i, -1);
    const Token* after = neighbour(i, 1);
    // "hh:mm" and "mm:ss" give minutes, while "dd-mm-yy" stays a month.
    if ((before && before->kind == Kind::Hour) || (after && after->kind == Kind::Second)) {
      out[i].kind = Kind::Minute;
    }
  }
  return out;
}

// 7 gives "07"; 123 stays "123".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString expandNamed(const QString& format) {
  if (sameText(format, u"Medium Date")) return QStringLiteral("dd-mmm-yy");
  if (sameText(format, u"Short Time")) return QStringLiteral("hh:nn");
  if (sameText(format, u"Medium Time")) return QStringLiteral("hh:nn AM/PM");
  return format;
}

}  // namespace

QString formatDateTime(const QDateTime& when, const QString& format) {
  const std::vector<Token> tokens = tokenize(expandNamed(format));
  bool twelveHour = false;
  // One AM/PM token anywhere makes every hour token 12-hour.
  for (const Token& t : tokens) twelveHour = twelveHour || t.kind == Kind::AmPm;
  // The C locale gives English day and month names whatever the system locale.
  const QLocale c = QLocale::c();
  const QDate d = when.date();
  const QTime t = when.time();
  QString out;
  for (const Token& tok : tokens) {
    switch (tok.kind) {
      case Kind::Literal:
        out += tok.text;
        break;
      case Kind::Day:
        if (tok.width == 1)
          out += QString::number(d.day());
        else if (tok.width == 2)
          out += twoDigits(d.day());
        else
          out +=
              c.dayName(d.dayOfWeek(), tok.width == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case Kind::Month:
        if (tok.width == 1)
          out += QString::number(d.month());
        else if (tok.width == 2)
          out += twoDigits(d.month());
        else
          out +=
              c.monthName(d.month(), tok.width == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case Kind::Year:
        // 2025 gives "25" and 2005 gives "05"; yyyy prints the full year.
        out += tok.width == 2 ? twoDigits(d.year() % 100) : QString::number(d.year());
        break;
      case Kind::Hour: {
        int h = t.hour();
        // Hour 0 becomes 12, 13 becomes 1, and 12 stays 12.
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += tok.width == 1 ? QString::number(h) : twoDigits(h);
        break;
      }
      case Kind::Minute:
        out += tok.width == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
        break;
      case Kind::Second:
        out += tok.width == 1 ? QString::number(t.second()) : twoDigits(t.second());
        break;
      case Kind::AmPm: {
        // The mark is PM from hour 12 of the 24-hour clock onward.
        const bool pm = t.hour() >= 12;
        // The token's own case: "AM/PM" gives "PM", "am/pm" "pm", "A/P" "P".
        const bool upper = tok.text[0].isUpper();
        // Only the token's first letter sets the case, so "Am/pm" prints "PM".
        QString mark = tok.width == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                      : (pm ? QStringLiteral("P") : QStringLiteral("A"));
        out += upper ? mark : mark.toLower();
        break;
      }
    }
  }
  return out;
}

}  // namespace pegrl32

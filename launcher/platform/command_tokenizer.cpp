/*
 * Turns command text into argument lists and back without a shell. splitCommandText walks the text
 * once, tracking whether an argument has begun and whether a quoted run is open. quoteArgument
 * writes exactly the form that walk reads back, and joinCommandText applies it to each argument.
 * splitProgramText first asks isFile to find an unquoted program path containing blanks, then
 * hands the rest to splitCommandText.
 */
#include "launcher/platform/command_tokenizer.h"

#include <vector>

namespace pegrl32 {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QStringList splitCommandText(const QString& text) {
  QStringList out;
  QString current;
  // inArgument tells "no argument yet" apart from an empty one, so "" yields an empty argument
  // while bare blanks yield nothing.
  bool inArgument = false;
  bool quoted = false;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == u'\\') {
      qsizetype run = 0;
      while (i < n && text[i] == u'\\') {
        ++run;
        ++i;
      }
      inArgument = true;
      if (i < n && text[i] == u'"') {
        // Example: three backslashes then a quote give one backslash and a literal quote; two give
        // one backslash and leave the quote to toggle quoting.
        current += QString(run / 2, u'\\');
        if (run % 2 == 1) {
          current += u'"';
          ++i;
        }
        // An even run leaves the quote to the next round.
      } else {
        current += QString(run, u'\\');
      }
      continue;
    }
    if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
      ++i;
      continue;
    }
    if (isBlank(c) && !quoted) {
      if (inArgument) out.append(current);
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    current += c;
    inArgument = true;
    ++i;
  }
  if (inArgument) out.append(current);
  return out;
}

QString quoteArgument(const QString& argument) {
  // An empty argument is never plain: it must be written as "" or the split would drop it.
  bool plain = !argument.isEmpty();
  for (QChar c : argument) {
    if (isBlank(c) || c == u'"') plain = false;
  }
  if (plain) return argument;
  QString out = QStringLiteral("\"");
  qsizetype backslashes = 0;
  for (QChar c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Backslashes before a quote become 2n+1, so the split halves them and keeps the quote
      // literal: one backslash before a quote is written as three, then the quote.
      out += QString(backslashes * 2 + 1, u'\\');
      out += u'"';
    } else {
      out += QString(backslashes, u'\\');
      out += c;
    }
    backslashes = 0;
  }
  out += QString(backslashes * 2, u'\\');  // the closing quote must stay a quote
  out += u'"';
  return out;
}

QString joinCommandText(const QStringList& arguments) {
  QStringList quoted;
  quoted.reserve(arguments.size());
  for (const QString& a : arguments) quoted.append(quoteArgument(a));
  return quoted.join(u' ');
}

QStringList splitProgramText(const QString& text,
                             const std::function<bool(const QString&)>& isFile) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  if (isFile(trimmed)) return {trimmed};
  // The ends of the leading words that hold no quote.
  std::vector<qsizetype> wordEnds;
  qsizetype i = 0;
  const qsizetype n = trimmed.size();
  while (i < n) {
    bool hasQuote = false;
    while (i < n && !isBlank(trimmed[i])) {
      if (trimmed[i] == u'"') hasQuote = true;
      ++i;
    }
    if (hasQuote) break;
    wordEnds.push_back(i);
    while (i < n && isBlank(trimmed[i])) ++i;
  }
  // Tries the longest prefix first and stops at two words, because a single quote-free word splits
  // the same way in the plain split; counting down keeps the unsigned k from wrapping.
  for (std::size_t k = wordEnds.size(); k >= 2; --k) {
    const QString candidate = trimmed.left(wordEnds[k - 1]);
    if (isFile(candidate)) {
      QStringList out{candidate};
      out.append(splitCommandText(trimmed.mid(wordEnds[k - 1])));
      return out;
    }
  }
  return splitCommandText(trimmed);
}

}  // namespace pegrl32

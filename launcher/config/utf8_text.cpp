#include "launcher/config/utf8_text.h"

#include <QByteArray>
#include <charconv>

namespace pegrl32 {

void appendUtf8(std::string& out, QStringView text) {
  // Configuration text is mostly ASCII, which is its own UTF-8; from the
  // first other character on, Qt converts the rest. The cut never splits a
  // surrogate pair: it falls before a non-ASCII character.
  qsizetype i = 0;
  while (i < text.size() && text[i].unicode() < 0x80) ++i;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(i));
  for (qsizetype k = 0; k < i; ++k) {
    out[start + static_cast<std::size_t>(k)] = static_cast<char>(text[k].unicode());
  }
  if (i == text.size()) return;
  const QByteArray rest = text.sliced(i).toUtf8();
  out.append(rest.constData(), static_cast<std::size_t>(rest.size()));
}

std::string utf8Of(QStringView text) {
  std::string out;
  appendUtf8(out, text);
  return out;
}

namespace {

std::string_view decimal(char (&buffer)[24], std::int64_t number) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace

void appendText(QString& out, std::int64_t number) {
  char buffer[24];
  const std::string_view digits = decimal(buffer, number);
  out.append(QLatin1StringView(digits.data(), static_cast<qsizetype>(digits.size())));
}

void appendText(std::string& out, std::int64_t number) {
  char buffer[24];
  out.append(decimal(buffer, number));
}

}  // namespace pegrl32

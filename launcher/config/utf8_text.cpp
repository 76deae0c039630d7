#include "launcher/config/utf8_text.h"

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace pegrl32 {

void appendUtf8(std::string& out, QStringView text) {
  // Configuration text is mostly ASCII, which is its own UTF-8; from the
  // first other character on, Qt converts the rest. The cut never splits a
  // surrogate pair: it falls before a non-ASCII character.
  const char16_t* from = text.utf16();
  const auto size = static_cast<std::size_t>(text.size());
  const std::size_t start = out.size();
  out.resize(start + size);
  char* to = out.data() + start;
  std::size_t i = 0;
  // Four characters at a time while none has a bit above 0x7F.
  for (; i + 4 <= size; i += 4) {
    std::uint64_t four;
    std::memcpy(&four, from + i, sizeof four);
    if ((four & 0xFF80FF80FF80FF80u) != 0) break;
    for (std::size_t k = i; k < i + 4; ++k) to[k] = static_cast<char>(from[k]);
  }
  for (; i < size && from[i] < 0x80; ++i) to[i] = static_cast<char>(from[i]);
  if (i == size) return;
  out.resize(start + i);
  const QByteArray rest = text.sliced(static_cast<qsizetype>(i)).toUtf8();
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

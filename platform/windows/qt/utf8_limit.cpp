#include "platform/windows/qt/utf8_limit.h"

namespace windows::qt {

QString CutToBytes(const QString& text, std::size_t max_bytes) {
  std::size_t bytes = 0;
  int i = 0;
  while (i < text.size()) {
    const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                           ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                           : text.at(i).unicode();
    const std::size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (bytes + n > max_bytes) break;
    bytes += n;
    i += c >= 0x10000 ? 2 : 1;
  }
  return text.left(i);
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const {
  (void)pos;
  if (max_ == 0) return Acceptable;
  return static_cast<std::size_t>(input.toUtf8().size()) <= max_ ? Acceptable : Invalid;
}

void ByteLimitValidator::fixup(QString& input) const {
  if (max_ != 0) input = CutToBytes(input, max_);
}

}  // namespace windows::qt

/*
 * Holds entries to a UTF-8 byte size. CutToBytes counts each character's encoded length.
 * FitInsertion uses it to trim only the inserted part of an edit. ByteLimitValidator applies
 * FitInsertion against the last text it let through, and replaces that text on each accepted edit.
 */
#include "platform/windows/qt/utf8_limit.h"

#include <algorithm>

namespace windows::qt {

QString CutToBytes(const QString& text, std::size_t max_bytes) {
  std::size_t bytes = 0;
  int i = 0;
  while (i < text.size()) {
    const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                           ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                           : text.at(i).unicode();
    // A surrogate pair counts 4 bytes and moves two units on. For example, "aé😀" at 4 bytes keeps
    // "aé": 1 and 2 bytes fit, and the 4 more would make 7.
    const std::size_t n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (bytes + n > max_bytes) break;
    bytes += n;
    i += c >= 0x10000 ? 2 : 1;
  }
  return text.left(i);
}

std::optional<FittedEdit> FitInsertion(const QString& before, const QString& edited, int cursor,
                                       std::size_t max_bytes) {
  if (static_cast<std::size_t>(edited.toUtf8().size()) <= max_bytes)
    return FittedEdit{edited, cursor};
  if (cursor < 0 || cursor > edited.size()) return std::nullopt;
  // What stands behind the cursor was there before; what stands in front
  // of the insertion is the longest start both texts share.
  const QString tail = edited.mid(cursor);
  if (!before.endsWith(tail)) return std::nullopt;
  // The shared start may not reach into the tail. Before "ab", edited "aXYZWb", cursor 5 gives
  // room 1 and head 1, so "ab" is kept (2 bytes). At 4 bytes "XY" is inserted, giving "aXYb" with
  // cursor 3.
  const int head_room = std::min<int>(cursor, static_cast<int>(before.size() - tail.size()));
  int head = 0;
  while (head < head_room && before.at(head) == edited.at(head)) ++head;
  if (head > 0 && edited.at(head - 1).isHighSurrogate()) --head;  // a whole character
  const QString kept = edited.left(head) + tail;
  const auto kept_bytes = static_cast<std::size_t>(kept.toUtf8().size());
  if (kept_bytes > max_bytes) return std::nullopt;
  const QString inserted = CutToBytes(edited.mid(head, cursor - head), max_bytes - kept_bytes);
  return FittedEdit{edited.left(head) + inserted + tail, head + static_cast<int>(inserted.size())};
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const {
  if (max_ == 0) return Acceptable;
  const std::optional<FittedEdit> fitted = FitInsertion(last_, input, pos, max_);
  // Nothing of the insertion fits: refused, so the entry stays as it was.
  if (!fitted || (fitted->text == last_ && input != last_)) return Invalid;
  // A letter typed into a full "abcd" fits back to "abcd" itself and is refused above. Otherwise
  // the trimmed text and cursor replace the input and become the text later edits are compared
  // with.
  input = fitted->text;
  pos = fitted->cursor;
  last_ = input;
  return Acceptable;
}

void ByteLimitValidator::fixup(QString& input) const {
  if (max_ != 0) input = CutToBytes(input, max_);
}

}  // namespace windows::qt

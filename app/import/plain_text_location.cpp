/*
 * Finds where a location in plain text ends: the first space, control byte, DEL, comma, quote or
 * angle bracket at or after a start index, else the text's end.
 */
#include "app/import/plain_text_location.h"

namespace sitlog {

bool EndsPlainLocation(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return true;
  return c == ',' || c == '"' || c == '\'' || c == '<' || c == '>';
}

std::size_t EndOfPlainLocation(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (EndsPlainLocation(text[i])) return i;
  }
  return text.size();
}

}  // namespace sitlog

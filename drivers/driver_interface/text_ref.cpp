/*
 * Turns TextRef descriptors into views and owned copies. TextOf reads the length field as
 * NUL-terminated, length-prefixed or fixed. NewCStringFromText trims trailing blanks from that
 * view and copies it into a NUL-terminated heap buffer, using null for an absent text.
 */
#include "drivers/driver_interface/text_ref.h"

#include <cstring>

namespace di {

TextRef FixedText(std::string_view text) {
  return TextRef{text.data(), static_cast<std::int32_t>(text.size())};
}

std::string_view TextOf(TextRef ref) {
  if (ref.ptr == nullptr) return {};
  if (ref.length == kTextNulTerminated) return std::string_view(ref.ptr);
  if (ref.length == kTextLengthPrefixed) {
    // The prefix byte is read as unsigned so counts 128 to 255 stay positive; "\x03xyzq" gives
    // "xyz".
    const auto count = static_cast<unsigned char>(ref.ptr[0]);
    return std::string_view(ref.ptr + 1, count);
  }
  // Reached by 0 and by negative lengths other than -1 and -2, such as -3.
  if (ref.length <= 0) return {};
  return std::string_view(ref.ptr, static_cast<std::size_t>(ref.length));
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

CString NewCString(std::string_view text) {
  CString copy(new char[text.size() + 1]);
  // memcpy must not get a null pointer even for zero bytes, and an empty view's data may be null;
  // the terminator is still written.
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

CString NewCStringFromText(TextRef ref) {
  // Tested before TextOf so that length 0 means absent (null), while an all-blank "   " trims to
  // "" and still gives a present copy.
  if (ref.ptr == nullptr || ref.length == 0) return nullptr;
  return NewCString(TrimTrailingBlanks(TextOf(ref)));
}

std::string_view CStringView(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace di

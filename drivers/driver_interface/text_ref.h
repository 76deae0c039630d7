#pragma once
// A text inside the control blocks: a native pointer and a signed length.
// Length -1: NUL-terminated; -2: the first byte is the length; any other
// value: a fixed-length, blank-padded text of that many bytes.

#include <cstdint>
#include <memory>
#include <string_view>

namespace di {

inline constexpr std::int32_t kTextNulTerminated = -1;
inline constexpr std::int32_t kTextLengthPrefixed = -2;

struct TextRef {
  const char* ptr = nullptr;
  std::int32_t length = 0;
};

// A reference to `text` as a fixed-length text. `text` must outlive it.
TextRef FixedText(std::string_view text);

// The bytes the reference describes, as they stand (a fixed-length text
// keeps its blanks). A null pointer, length 0 or any other negative length
// gives an empty view.
std::string_view TextOf(TextRef ref);

// An owned NUL-terminated copy; null stands for an absent text.
using CString = std::unique_ptr<char[]>;

// The copy a driver keeps in its state: NUL-terminated, trailing blanks
// dropped. A null pointer or length 0 gives null (an absent text); an
// all-blank text gives an empty, present copy.
CString NewCStringFromText(TextRef ref);

// A copy of `text` as a CString (never null).
CString NewCString(std::string_view text);

// The text of a CString; "" for null.
std::string_view CStringView(const char* text);

// `text` without its trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace di

#pragma once
// Parsed list formats shared by the lists that show the same format text.
// A window declared again at each opening, and a format read back from the
// settings file, would otherwise parse the same text every time the window
// opens; here each text is parsed once per process.
//
// A shared format is never changed: a list that changes its columns (a
// column resized by the user) takes a copy of its own first, so no other
// list, and no later opening, sees the change.
//
// REQUIRES: safe to call from any thread; a shared format is read only.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/windows/list_format.h"

namespace windows {

// The format of `text`, already written (Write() reads it without making
// it), or nullptr when it does not parse.
std::shared_ptr<const ListFormat> SharedListFormat(std::string_view text);

// How many format texts are kept at most; a text beyond them starts the
// table again (a list holding a format keeps it alive).
inline constexpr std::size_t kSharedListFormatsKept = 64;

}  // namespace windows

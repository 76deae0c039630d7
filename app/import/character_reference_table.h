#pragma once
// The HTML5 table of named character references: each name as written
// after "&" (some with their ";", some without, as HTML5 lists them) and
// the UTF-8 text it stands for, sorted by name in byte order.

#include <cstddef>

namespace sitlog {

struct CharacterReference {
  const char* name;
  const char* text;
};

extern const CharacterReference kCharacterReferences[];
extern const std::size_t kCharacterReferenceCount;

}  // namespace sitlog

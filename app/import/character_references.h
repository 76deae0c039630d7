#pragma once
// Character references in HTML text ("&amp;", "&#233;", "&#x27;"), decoded
// as an HTML5 tokenizer does, so that a title reads as the browser showed
// it and the export can escape it once:
//  - names from the HTML5 table; the longest name that stands there wins,
//    and the legacy names work without ";" ("&copy 2014");
//  - decimal and hexadecimal references, with or without ";"; 0x80-0x9F
//    read as Windows-1252, 0, surrogates and numbers beyond U+10FFFF give
//    U+FFFD;
//  - in an attribute value a name without ";" followed by "=", a letter or
//    a digit stays as written, so "&copy=2" in a URL is kept;
//  - anything else ("& ", "&zz;", "&#;") stays as written.

#include <string>
#include <string_view>

namespace sitlog {

enum class ReferenceContext { kText, kAttribute };

std::string DecodeCharacterReferences(std::string_view text,
                                      ReferenceContext context = ReferenceContext::kText);

}  // namespace sitlog

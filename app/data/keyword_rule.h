#pragma once
// The keyword a location gets when it is stored without one: the scheme
// before "://" ("http", "https", "ftp", cut to the keyword's 10 bytes),
// "mailto:" for a mail address, else "?". Both searches count case. The
// import, the clipboard monitor and the location form share it.

#include <string>
#include <string_view>

#include "app/data/records.h"

namespace sitlog {

// The keyword for `location` (trailing blanks ignored).
std::string KeywordFor(std::string_view location);

// URL:Keyword := KeywordFor(URL:Location) on `record`.
void SetKeyword(LocationRecord& record);

}  // namespace sitlog
